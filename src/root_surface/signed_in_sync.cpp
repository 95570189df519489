/*
 * Drives the live transport and the tenant event dispatcher from the sign-in state. Every change
 * runs sync(): a current session opens the connection and starts the dispatcher, SignedOut shuts
 * both down, and other states change nothing. Events reach the sessions and chat controllers
 * through handlers added once per dispatcher, which capture the controllers and not this object,
 * so they outlast it.
 */
#include "signed_in_sync.h"

#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"
#include "sessions/application/sessions_controller.h"
#include "transport/live_transport.h"
#include "transport/tenant_event_dispatcher.h"

#include <QSet>

namespace orvane {

namespace {

/// Dispatchers that already carry this run's three handlers: a new gate (after consent was
/// withdrawn and given again) must not add a second set, or every event would arrive twice.
QSet<const TenantEventDispatcher*>& dispatchersWithHandlers()
{
    static QSet<const TenantEventDispatcher*> set;
    return set;
}

} // namespace

SignedInSync::SignedInSync(AuthController& auth, LiveTransport& transport, TenantEventDispatcher& dispatcher,
    SessionsController& sessions, ChatController& chat, QObject* parent)
    : QObject(parent)
    , m_auth(auth)
    , m_transport(transport)
    , m_dispatcher(dispatcher)
    , m_sessions(sessions)
    , m_chat(chat)
{
    connect(&auth.state, &ObservableBase::changed, this, &SignedInSync::sync);
    // The signal reports changes only; a user who is already signed in is picked up here.
    sync();
}

void SignedInSync::sync()
{
    const AuthState& state = m_auth.state.get();
    if (const SignedIn* session = currentSession(state)) {
        const LiveState live = m_transport.state();
        // In any other state the connection is left alone, so a change of the session does not
        // open a second one.
        if (live == LiveState::Idle || live == LiveState::Closed || live == LiveState::Error) {
            QString token = session->accessToken;
            m_transport.connect(token);
        }
        startDispatcher();
        return;
    }
    if (std::holds_alternative<SignedOut>(state)) {
        const LiveState live = m_transport.state();
        // A failed connection is closed here too.
        if (live != LiveState::Idle && live != LiveState::Closed)
            m_transport.close();
        stopDispatcher();
    }
}

void SignedInSync::startDispatcher()
{
    if (m_startedDispatcher)
        return;
    if (!dispatchersWithHandlers().contains(&m_dispatcher)) {
        dispatchersWithHandlers().insert(&m_dispatcher);
        // The controllers must live as long as the dispatcher can call these handlers.
        SessionsController* sessions = &m_sessions;
        ChatController* chat = &m_chat;
        m_dispatcher.addSessionChangedListener([sessions](const QString& rowId, const QString& op) {
            QString opCopy = op;
            QString rowCopy = rowId;
            // The arguments swap places: the listener gets the row first, the controller takes the
            // operation first.
            sessions->applyTenantEvent(opCopy, rowCopy);
        });
        m_dispatcher.addTranscriptAppendedListener([chat](const QString& sessionId, const QString&) {
            QString sessionCopy = sessionId;
            chat->applyTenantEvent(sessionCopy);
        });
        m_dispatcher.addPermissionResolvedListener(
            [chat](const QString& sessionId, const QString& requestId, const QString&, const QString&) {
                chat->onPermissionResolved(requestId, sessionId);
            });
    }
    m_dispatcher.start();
    m_startedDispatcher = true;
}

void SignedInSync::stopDispatcher()
{
    if (!m_startedDispatcher)
        return;
    // The handlers stay registered, so a later start needs no new ones.
    m_dispatcher.stop();
    m_startedDispatcher = false;
}

} // namespace orvane
