#include "live_connection.h"

#include <QDateTime>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// Large enough for a few photos as Base64 in one user_input; larger frames close the socket.
constexpr quint64 kMaxIncomingMessageBytes = 8 * 1024 * 1024;
constexpr int kAuthDeadlineMs = 30000;

} // namespace

LiveConnection::LiveConnection(std::unique_ptr<QWebSocket> socket, QObject* parent)
    : QObject(parent)
    , m_socket(std::move(socket)) {
    m_socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, &LiveConnection::textReceived);
    connect(m_socket.get(), &QWebSocket::binaryMessageReceived, this,
        [this] { Q_EMIT binaryReceived(); });
    connect(m_socket.get(), &QWebSocket::disconnected, this, [this] {
        if (!m_open)
            return;
        m_open = false;
        Q_EMIT closed();
    });

    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this,
        [this] { rejectToken(u"The access token has expired"_s); });
    m_authDeadline.setSingleShot(true);
    connect(&m_authDeadline, &QTimer::timeout, this, [this] {
        sendError(u"auth_timeout"_s, u"No auth message received"_s);
        close();
    });
    m_authDeadline.start(kAuthDeadlineMs);
}

LiveConnection::~LiveConnection() {
    if (m_socket)
        m_socket->disconnect(this);
}

void LiveConnection::send(const QJsonObject& event) {
    sendText(QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)));
}

void LiveConnection::sendText(const QString& text) {
    if (isOpen())
        m_socket->sendTextMessage(text);
}

void LiveConnection::sendError(
    const QString& code, const QString& message, const QString& sessionId) {
    QJsonObject event { { u"type"_s, u"error"_s }, { u"code"_s, code }, { u"message"_s, message } };
    if (!sessionId.isEmpty())
        event.insert(u"sessionId"_s, sessionId);
    send(event);
}

void LiveConnection::rejectToken(const QString& message) {
    sendError(u"invalid_token"_s, message);
    close();
}

void LiveConnection::close() {
    if (!isOpen())
        return;
    m_expiry.stop();
    m_authDeadline.stop();
    // Whatever still arrives before the close completes is not acted on.
    m_principal.reset();
    m_socket->close(QWebSocketProtocol::CloseCodeNormal);
}

void LiveConnection::setPrincipal(const Principal& principal) {
    m_principal = principal;
    m_authDeadline.stop();
    const qint64 msLeft = principal.expiresAtSecs * 1000 - QDateTime::currentMSecsSinceEpoch();
    m_expiry.start(static_cast<int>(std::clamp<qint64>(msLeft, 0, 24LL * 3600 * 1000)));
}

} // namespace kernel
