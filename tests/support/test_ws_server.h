/*
 * Accepts WebSocket clients on a loopback port and answers them from signal handlers, so a test
 * must keep the event loop running. A new connection goes into clients; each text message is
 * recorded, answered by authReply if its type is auth, and then passed to onMessage. authReply is
 * read when the message arrives, so a test can change it between two connections.
 */
#pragma once

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QWebSocket>
#include <QWebSocketServer>

#include <functional>

namespace orvane::test {

/// A real WebSocket server on loopback. Each test decides how it answers the "auth" message
/// and may push events or drop connections; every received text message is recorded.
class TestWsServer : public QObject {
public:
    enum class AuthReply {
        Ack,
        InvalidToken,
        Silent,
        Drop
    };

    AuthReply authReply = AuthReply::Ack;
    QList<QJsonObject> received;
    QList<QWebSocket*> clients;
    // Counts each connection ever accepted, while clients holds the open ones: after one drop and
    // reconnect this is 2 and clients has one entry.
    int connections = 0;
    std::function<void(QWebSocket*, const QJsonObject&)> onMessage;

    TestWsServer()
        : m_server(QStringLiteral("test"), QWebSocketServer::NonSecureMode)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                clients.append(socket);
                connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
                    // Text that is not a JSON object becomes an empty object; it is still
                    // recorded, and types() lists an empty string for it.
                    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
                    received.append(message);
                    if (message.value(u"type").toString() == u"auth") {
                        switch (authReply) {
                        case AuthReply::Ack:
                            socket->sendTextMessage(QStringLiteral(R"({"type":"auth_ack","tenantId":"t1"})"));
                            break;
                        case AuthReply::InvalidToken:
                            socket->sendTextMessage(QStringLiteral(R"({"type":"error","code":"invalid_token","message":"bad token"})"));
                            break;
                        case AuthReply::Drop:
                            // The return skips onMessage, so a dropped auth message is recorded
                            // but does not reach the test's callback.
                            socket->abort();
                            return;
                        case AuthReply::Silent:
                            break;
                        }
                    }
                    if (onMessage)
                        onMessage(socket, message);
                });
                connect(socket, &QWebSocket::disconnected, this, [this, socket] {
                    clients.removeAll(socket);
                    // This runs inside a signal of the socket itself, so the deletion waits for
                    // the event loop instead of destroying the sender at once.
                    socket->deleteLater();
                });
            }
        });
    }

    // The address carries the http scheme, as a base URL does, although the port speaks WebSocket.
    [[nodiscard]] QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    [[nodiscard]] QStringList types() const
    {
        QStringList list;
        for (const auto& m : received)
            list.append(m.value(u"type").toString());
        return list;
    }
    void broadcast(const QString& text)
    {
        // as_const keeps the loop from detaching the shared list.
        for (QWebSocket* client : std::as_const(clients))
            client->sendTextMessage(text);
    }
    void dropAll()
    {
        for (QWebSocket* client : std::as_const(clients))
            client->abort();
    }

private:
    QWebSocketServer m_server;
};

} // namespace orvane::test
