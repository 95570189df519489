#pragma once

#include "auth/domain/auth_state.h"
#include "core/kernel_api/kernel_api_config.h"
#include "realtime/client_event.h"
#include "realtime/server_event.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class QWebSocket;

namespace orvane {

enum class LiveState {
    Idle,
    Connecting,
    Authed,
    RefreshingAuth,
    Closed,
    Error
};

[[nodiscard]] QString liveStateName(LiveState state);

/// Yields a fresh access token (or why there is none): the auth controller's refresh.
using TokenRefresher = std::function<QCoro::Task<RefreshOutcome>()>;

/// Sending while no socket is open.
class TransportNotConnected : public std::runtime_error {
public:
    TransportNotConnected()
        : std::runtime_error("LiveTransport.send: not connected")
    {
    }
};

/// The one WebSocket to the backend: authenticates with the access token as its first message,
/// publishes every decoded server event, reconnects with capped exponential backoff (1, 2, 4,
/// 8, 10, 10… s), refreshes the token when the server rejects it, and resumes the conversation
/// on screen after every authentication.
class LiveTransport : public QObject {
    Q_OBJECT
public:
    explicit LiveTransport(KernelApiConfig config, QObject* parent = nullptr);
    ~LiveTransport() override;

    void setTokenRefresher(TokenRefresher refresher) { m_tokenRefresher = std::move(refresher); }

    /// Opens (or re-opens) the socket with this token; refreshes first when it expires within 30 s.
    QCoro::Task<void> connect(QString accessToken);
    /// Writes one event; throws TransportNotConnected without an open socket. Nothing is queued.
    void send(const ClientEvent& event);
    /// The conversation to resume after each authentication.
    void registerActiveSession(std::optional<QString> sessionId, std::optional<QString> afterUuid);
    /// Connects at once with the last token (error "no_token" without one).
    void reconnectNow();
    void setBaseUrl(const QString& baseUrl) { m_config.baseUrl = baseUrl; }
    /// Stops everything; afterwards nothing reconnects until the next connect.
    QCoro::Task<void> close();

    [[nodiscard]] LiveState state() const { return m_state; }
    /// Why the state is `Error`: "no_token", "invalid_token_no_refresh" or "auth_rejected:" + reason.
    [[nodiscard]] const std::optional<QString>& lastError() const { return m_lastError; }
    [[nodiscard]] const KernelApiConfig& config() const { return m_config; }

    /// The delay of the first reconnect; later ones double up to ten times it (tests shorten it).
    void setBackoffBase(std::chrono::milliseconds base) { m_backoffBase = base; }
    /// The delay of the reconnect scheduled last, and whether one is pending.
    [[nodiscard]] std::chrono::milliseconds lastReconnectDelay() const { return m_lastDelay; }
    [[nodiscard]] bool isReconnectPending() const { return m_reconnectTimer.isActive(); }

    /// True when the token's "exp" lies less than `margin` ahead (false when it cannot be read).
    [[nodiscard]] static bool expiresWithin(const QString& accessToken, std::chrono::seconds margin);

Q_SIGNALS:
    /// Every decoded event but the transport's own "invalid_token", in a later turn of the loop.
    void eventReceived(const orvane::ServerEvent& event);
    /// Every state change, in a later turn of the loop.
    void stateChanged(orvane::LiveState state);

private:
    QCoro::Task<void> connectWith(QString accessToken, bool mayRefresh);
    QCoro::Task<void> refreshAndReconnect();
    void openSocket(const QString& accessToken);
    void dropSocket();
    void onTextMessage(const QString& text);
    void onDrop(QWebSocket* socket);
    void scheduleReconnect();
    void setState(LiveState state);
    void publish(const ServerEvent& event);

    KernelApiConfig m_config;
    TokenRefresher m_tokenRefresher;
    QPointer<QWebSocket> m_socket;
    QTimer m_connectTimer;
    QTimer m_reconnectTimer;
    LiveState m_state = LiveState::Idle;
    std::optional<QString> m_lastError;
    std::optional<QString> m_lastToken;
    int m_attempts = 0;
    std::chrono::milliseconds m_backoffBase { std::chrono::seconds(1) };
    std::chrono::milliseconds m_lastDelay { 0 };
    std::optional<QString> m_activeSessionId;
    std::optional<QString> m_activeAfterUuid;
    /// Messages sent while the handshake runs; they follow the auth message.
    QList<QByteArray> m_earlyMessages;
};

} // namespace orvane

Q_DECLARE_METATYPE(orvane::LiveState)
