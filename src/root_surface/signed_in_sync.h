#pragma once

#include <QObject>

namespace orvane {

class AuthController;
class ChatController;
class LiveTransport;
class SessionsController;
class TenantEventDispatcher;

/// Keeps the live connection and the tenant event dispatcher in step with the sign-in state
/// while the signed-in gate is shown: connects when signed in (or refreshing) and the socket
/// is idle, closed or failed; closes it when signed out. Removing the gate (destroying this)
/// only stops watching; the connection and the dispatcher stay as they are.
class SignedInSync : public QObject {
    Q_OBJECT
public:
    SignedInSync(AuthController& auth, LiveTransport& transport, TenantEventDispatcher& dispatcher,
        SessionsController& sessions, ChatController& chat, QObject* parent = nullptr);

    /// Whether this gate started the dispatcher (and so may stop it).
    [[nodiscard]] bool startedDispatcher() const { return m_startedDispatcher; }

private:
    void sync();
    void startDispatcher();
    void stopDispatcher();

    AuthController& m_auth;
    LiveTransport& m_transport;
    TenantEventDispatcher& m_dispatcher;
    SessionsController& m_sessions;
    ChatController& m_chat;
    bool m_startedDispatcher = false;
};

} // namespace orvane
