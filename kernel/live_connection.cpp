#include "live_connection.h"

#include "kernel_options.h"

#include <QDateTime>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace kernel {

LiveConnection::LiveConnection(
    std::unique_ptr<QWebSocket> socket, const KernelOptions& options, QObject* parent)
    : QObject(parent)
    , m_socket(std::move(socket))
    , m_options(options) {
    // Until "auth" succeeds only a token fits; a larger frame or message closes the socket before
    // its payload is read.
    setIncomingLimit(static_cast<quint64>(m_options.wsAuthMessageBytes));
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
    m_authDeadline.start(m_options.wsAuthTimeoutSecs * 1000);
}

void LiveConnection::setIncomingLimit(quint64 bytes) {
    // The frame limit too: a single huge frame would otherwise be buffered whole before the
    // message limit is looked at.
    m_socket->setMaxAllowedIncomingFrameSize(bytes);
    m_socket->setMaxAllowedIncomingMessageSize(bytes);
}

LiveConnection::~LiveConnection() {
    if (m_socket)
        m_socket->disconnect(this);
}

void LiveConnection::send(const QJsonObject& event) {
    sendText(QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)));
}

void LiveConnection::sendText(const QString& text) {
    if (!isOpen())
        return;
    if (m_socket->bytesToWrite() > m_options.wsSendQueueBytes) {
        // A client that stopped reading: dropping events would leave it with a wrong transcript,
        // so it is disconnected and catches up with a resume when it reconnects.
        m_open = false;
        m_principal.reset();
        m_socket->abort();
        // Later: the caller may be walking the lists that the close handler edits.
        QMetaObject::invokeMethod(this, &LiveConnection::closed, Qt::QueuedConnection);
        return;
    }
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
    // Large enough for a few photos as Base64 in one user_input.
    setIncomingLimit(static_cast<quint64>(m_options.wsMessageBytes));
    const qint64 msLeft = principal.expiresAtSecs * 1000 - QDateTime::currentMSecsSinceEpoch();
    m_expiry.start(static_cast<int>(std::clamp<qint64>(msLeft, 0, 24LL * 3600 * 1000)));
}

} // namespace kernel
