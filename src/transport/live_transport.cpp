/*
 * Keeps one authenticated WebSocket running from a token to a stream of decoded events. connect()
 * refreshes a token close to expiry, openSocket() starts the handshake, and the auth message goes
 * out first once it succeeds. Replies arrive in onTextMessage(), where the acknowledgement resets
 * the backoff and resumes the active session. A lost or failed socket passes through onDrop() to
 * scheduleReconnect(), whose timer calls connect() again with m_lastToken. close() clears that
 * token, and both signals are emitted through the event loop rather than from inside these calls.
 */
#include "transport/live_transport.h"

#include "auth/domain/jwt_claims.h"

#include <QDateTime>
#include <QDebug>
#include <QWebSocket>

#include <algorithm>

namespace orvane {

QString liveStateName(LiveState state)
{
    switch (state) {
    case LiveState::Idle:
        return QStringLiteral("idle");
    case LiveState::Connecting:
        return QStringLiteral("connecting");
    case LiveState::Authed:
        return QStringLiteral("authed");
    case LiveState::RefreshingAuth:
        return QStringLiteral("refreshingAuth");
    case LiveState::Closed:
        return QStringLiteral("closed");
    case LiveState::Error:
        return QStringLiteral("error");
    }
    return {};
}

LiveTransport::LiveTransport(KernelApiConfig config, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
{
    m_reconnectTimer.setSingleShot(true);
    // Written with QObject:: because this class's own connect() hides the inherited one. The
    // attempt count is left alone here, so repeated failures keep lengthening the delay.
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (m_lastToken)
            connect(*m_lastToken);
        else
            setState(LiveState::Closed);
    });
    m_connectTimer.setSingleShot(true);
    QObject::connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        // No handshake within the connection limit: treat it as a failed opening.
        if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState)
            onDrop(m_socket);
    });
}

LiveTransport::~LiveTransport()
{
    // Cuts the socket's signals off first, so aborting it cannot call back into an object being
    // destroyed.
    dropSocket();
}

bool LiveTransport::expiresWithin(const QString& accessToken, std::chrono::seconds margin)
{
    const std::optional<QJsonObject> payload = JwtClaims::decodePayload(accessToken);
    if (!payload)
        return false;
    const QJsonValue exp = payload->value(u"exp");
    // Accepts only a whole number: a missing, textual or fractional "exp" counts as not expiring.
    if (!exp.isDouble() || exp.toDouble() != double(qint64(exp.toDouble())))
        return false;
    // With a margin of 30 and a clock at 1000, an "exp" of 1029 gives true and 1030 gives false.
    return qint64(exp.toDouble()) < QDateTime::currentSecsSinceEpoch() + margin.count();
}

void LiveTransport::setState(LiveState state)
{
    // state() changes at once while the signal follows later with the captured value, so a
    // listener may find state() already further on than its argument.
    m_state = state;
    QMetaObject::invokeMethod(
        this, [this, state] { Q_EMIT stateChanged(state); }, Qt::QueuedConnection);
}

void LiveTransport::publish(const ServerEvent& event)
{
    // The lambda holds its own copy, because the caller's event may be gone when the queued call
    // runs.
    QMetaObject::invokeMethod(
        this, [this, event] { Q_EMIT eventReceived(event); }, Qt::QueuedConnection);
}

// Takes the token by value, since a coroutine can outlive the caller's string while it waits for a
// refresh.
QCoro::Task<void> LiveTransport::connect(QString accessToken)
{
    co_await connectWith(accessToken, true);
}

QCoro::Task<void> LiveTransport::connectWith(QString accessToken, bool mayRefresh)
{
    m_lastError.reset();
    // Stored before the refresh, because scheduleReconnect() needs a token to retry with if the
    // refresh gives neither a token nor a rejection.
    m_lastToken = accessToken;
    // One refresh per connect: a refreshed token that is itself about to expire is used as it is.
    if (mayRefresh && m_tokenRefresher && expiresWithin(accessToken, std::chrono::seconds(30))) {
        setState(LiveState::RefreshingAuth);
        const RefreshOutcome outcome = co_await m_tokenRefresher();
        if (const auto* ok = std::get_if<RefreshOk>(&outcome)) {
            const QString fresh = ok->accessToken;
            co_await connectWith(fresh, false);
        } else if (const auto* rejected = std::get_if<RefreshAuthRejected>(&outcome)) {
            // A rejection ends in Error with no reconnect scheduled; the other failures are tried
            // again later.
            m_lastError = QStringLiteral("auth_rejected:") + rejected->reason;
            setState(LiveState::Error);
        } else {
            scheduleReconnect();
        }
        co_return;
    }
    openSocket(accessToken);
}

void LiveTransport::openSocket(const QString& accessToken)
{
    dropSocket();
    setState(LiveState::Connecting);
    // Built at each opening, so a new base URL from setBaseUrl() counts from the next attempt.
    const QUrl url(m_config.toWebSocketBase() + QStringLiteral("/ws"));
    if (!url.isValid() || (url.scheme() != u"ws" && url.scheme() != u"wss")) {
        setState(LiveState::Error);
        scheduleReconnect();
        return;
    }
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Qt takes frames and messages of up to 2 GiB: a server that sends more than any real
    // event closes the socket (1009, too much data) rather than filling memory.
    socket->setMaxAllowedIncomingFrameSize(quint64(m_config.maxMessageBytes));
    // A message can span several frames, so the frame limit alone would not bound its size.
    socket->setMaxAllowedIncomingMessageSize(quint64(m_config.maxMessageBytes));
    m_socket = socket;
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &LiveTransport::onTextMessage);
    // Passes its own socket along so that onDrop() can tell it from a newer one. One failure may
    // raise both this signal and the error; the first one handled disconnects the other, so it
    // counts as one attempt.
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] { onDrop(socket); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, socket] { onDrop(socket); });
    // The auth message is the first one on the socket; anything sent before the handshake
    // ends waits in the socket behind it.
    const QByteArray auth = encodeClientEvent(AuthClientEvent { accessToken });
    QObject::connect(socket, &QWebSocket::connected, this, [this, socket, auth] {
        m_connectTimer.stop();
        socket->sendTextMessage(QString::fromUtf8(auth));
        for (const QByteArray& pending : std::as_const(m_earlyMessages))
            socket->sendTextMessage(QString::fromUtf8(pending));
        m_earlyMessages.clear();
    });
    // Messages held for an earlier opening are discarded, not carried over to this socket.
    m_earlyMessages.clear();
    m_connectTimer.start(m_config.connectTimeout);
    socket->open(url);
}

void LiveTransport::dropSocket()
{
    m_connectTimer.stop();
    if (!m_socket)
        return;
    QWebSocket* socket = m_socket;
    m_socket = nullptr;
    // Must precede abort(), whose signals would otherwise reach onDrop() and schedule a reconnect.
    socket->disconnect(this);
    socket->abort();
    // Deferred because this may run inside one of the socket's own signals.
    socket->deleteLater();
}

void LiveTransport::onDrop(QWebSocket* socket)
{
    if (socket != m_socket)
        return; // an old socket's late signal
    dropSocket();
    scheduleReconnect();
}

void LiveTransport::send(const ClientEvent& event)
{
    // Only a missing socket throws. During the handshake the message is held and follows the auth
    // message once connected; the server's acknowledgement is not waited for.
    if (!m_socket)
        throw TransportNotConnected();
    const QByteArray text = encodeClientEvent(event);
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->sendTextMessage(QString::fromUtf8(text));
    else
        m_earlyMessages.append(text);
}

void LiveTransport::onTextMessage(const QString& text)
{
    std::optional<ServerEvent> event = decodeServerEvent(text);
    if (!event)
        return;
    if (std::holds_alternative<AuthAck>(*event)) {
        setState(LiveState::Authed);
        // Reset on the acknowledgement rather than on connecting, so a server that accepts sockets
        // but drops them before authentication still meets growing delays.
        m_attempts = 0;
        if (m_activeSessionId)
            send(ResumeSessionEvent { *m_activeSessionId, m_activeAfterUuid });
        // Queued, so the resume request above is handed to the socket before listeners learn of
        // the acknowledgement.
        publish(*event);
        return;
    }
    if (const auto* error = std::get_if<ErrorEvent>(&*event); error && error->code == u"invalid_token") {
        if (!m_tokenRefresher) {
            m_lastError = QStringLiteral("invalid_token_no_refresh");
            setState(LiveState::Error);
            return;
        }
        refreshAndReconnect();
        return;
    }
    publish(*event);
}

QCoro::Task<void> LiveTransport::refreshAndReconnect()
{
    setState(LiveState::RefreshingAuth);
    // Dropped before the wait, so the rejected socket cannot trigger a reconnect with the old
    // token; send() throws meanwhile.
    dropSocket();
    const RefreshOutcome outcome = co_await m_tokenRefresher();
    if (const auto* ok = std::get_if<RefreshOk>(&outcome)) {
        const QString fresh = ok->accessToken;
        co_await connect(fresh);
    } else if (const auto* rejected = std::get_if<RefreshAuthRejected>(&outcome)) {
        m_lastError = QStringLiteral("auth_rejected:") + rejected->reason;
        setState(LiveState::Error);
    } else {
        scheduleReconnect();
    }
}

// Sends nothing itself: the values are used at the next acknowledgement, and an empty session id
// turns resuming off.
void LiveTransport::registerActiveSession(std::optional<QString> sessionId, std::optional<QString> afterUuid)
{
    m_activeSessionId = std::move(sessionId);
    m_activeAfterUuid = std::move(afterUuid);
}

void LiveTransport::reconnectNow()
{
    m_reconnectTimer.stop();
    // The next failure starts again from the shortest delay.
    m_attempts = 0;
    if (!m_lastToken) {
        m_lastError = QStringLiteral("no_token");
        setState(LiveState::Error);
        return;
    }
    connect(*m_lastToken);
}

void LiveTransport::scheduleReconnect()
{
    if (!m_lastToken) {
        qDebug().noquote() << "[LiveTransport] _scheduleReconnect bailing: _lastAccessToken=null. "
                              "Transition to LiveState.error(no_token) so UI can offer Retry.";
        m_lastError = QStringLiteral("no_token");
        setState(LiveState::Error);
        return;
    }
    ++m_attempts;
    const int n = std::clamp(m_attempts, 1, 8);
    setState(LiveState::Closed);
    // With a base of 1 s, the fourth attempt gives 1 << 3 = 8 s and the fifth 16 s, cut to 10 s.
    // The clamp to 8 keeps the shift small however many attempts fail.
    m_lastDelay = std::min(m_backoffBase * (1 << (n - 1)), m_backoffBase * 10);
    m_reconnectTimer.stop();
    m_reconnectTimer.start(m_lastDelay);
}

QCoro::Task<void> LiveTransport::close()
{
    m_reconnectTimer.stop();
    m_lastToken.reset();
    m_attempts = 0;
    m_lastError.reset();
    if (m_socket) {
        QWebSocket* socket = m_socket;
        m_socket = nullptr;
        m_connectTimer.stop();
        // Signals are cut first, so this deliberate closing is not taken for a drop. Unlike
        // dropSocket(), it then closes the WebSocket normally instead of aborting it.
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
    m_earlyMessages.clear();
    setState(LiveState::Closed);
    co_return;
}

} // namespace orvane
