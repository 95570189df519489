/*
 * Checks that SignedInSync keeps the live WebSocket in step with the sign-in state. Tests write
 * the state of AuthController directly; the gate answers by connecting or closing LiveTransport
 * and by starting or stopping the event dispatcher. A loopback server counts connections and keeps
 * the messages it received, which shows the token that was used.
 */
#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "sessions/application/sessions_controller.h"
#include "signed_in_sync.h"
#include "startup/app_main.h"
#include "support/test_ws_server.h"
#include "transport/live_transport.h"
#include "transport/tenant_event_dispatcher.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

namespace {

SignedIn session(const QString& token)
{
    Identity identity;
    identity.id = u"u1"_s;
    identity.email = u"member@example.test"_s;
    identity.role = u"user"_s;
    identity.tenantId = u"t1"_s;
    return SignedIn { identity, token };
}

/// The app's registry against a loopback WebSocket server (no REST is needed here).
struct Fixture {
    // Declared before the registry, so it is destroyed after it and outlives the transport's
    // connection.
    TestWsServer server;
    ServiceRegistry registry;
    Fixture()
    {
        // Both stores have to be in the registry before bootstrapApp wires the app.
        registry.put<PreferenceStore>(std::make_shared<MemoryPreferenceStore>());
        registry.put<SecureStore>(std::make_shared<MemorySecureStore>());
        bootstrapApp(registry, server.baseUrl());
        // Waits for the restore to end, so that it cannot overwrite a state set by a test.
        QTRY_VERIFY(!auth().isRestoring.get());
    }
    AuthController& auth() { return registry.find<AuthController>(); }
    LiveTransport& transport() { return registry.find<LiveTransport>(); }
    TenantEventDispatcher& dispatcher() { return registry.find<TenantEventDispatcher>(); }
    // Left to the tests to call, because the gate acts from its construction until its
    // destruction.
    std::unique_ptr<SignedInSync> gate()
    {
        return std::make_unique<SignedInSync>(auth(), transport(), dispatcher(), registry.find<SessionsController>(),
            registry.find<ChatController>());
    }
};

} // namespace

class TestSignedInSync : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectsOnSignInAndKeepsAnOpenSocketWhileRefreshing()
    {
        Fixture f;
        auto gate = f.gate();
        QCOMPARE(f.server.connections, 0); // signed out: nothing to do
        f.auth().state.set(session(u"tok-1"_s));
        QTRY_COMPARE(f.transport().state(), LiveState::Authed);
        QVERIFY(f.dispatcher().isStarted());
        QCOMPARE(f.server.received.first().value(u"token").toString(), u"tok-1"_s);

        f.auth().state.set(Refreshing { session(u"tok-1"_s) });
        // Nothing is expected to happen, so there is no signal to wait for; the pause gives an
        // unwanted reconnect time to show up.
        QTest::qWait(100);
        QCOMPARE(f.server.connections, 1);
        QCOMPARE(f.transport().state(), LiveState::Authed);
    }

    void refreshingAfterAnErrorReconnectsWithTheOldToken()
    {
        Fixture f;
        auto gate = f.gate();
        // A token the server rejects, with no refresher: the transport ends in error.
        TokenRefresher none;
        f.transport().setTokenRefresher(none);
        f.server.authReply = TestWsServer::AuthReply::InvalidToken;
        f.auth().state.set(session(u"tok-old"_s));
        QTRY_COMPARE(f.transport().state(), LiveState::Error);
        // The count is taken here because only the one connection added by the refresh matters.
        const int before = f.server.connections;
        // Set before the state changes, since that change is what makes the gate connect.
        f.server.authReply = TestWsServer::AuthReply::Ack;
        f.auth().state.set(Refreshing { session(u"tok-old"_s) });
        QTRY_COMPARE(f.transport().state(), LiveState::Authed);
        QCOMPARE(f.server.connections, before + 1);
        QCOMPARE(f.server.received.last().value(u"token").toString(), u"tok-old"_s);
    }

    void signOutWhileConnectingCloses()
    {
        Fixture f;
        auto gate = f.gate();
        // The server leaves the authentication unanswered, which holds the transport in
        // Connecting.
        f.server.authReply = TestWsServer::AuthReply::Silent;
        f.auth().state.set(session(u"tok"_s));
        QTRY_COMPARE(f.server.connections, 1);
        QCOMPARE(f.transport().state(), LiveState::Connecting);
        f.auth().state.set(SignedOut {});
        QTRY_COMPARE(f.transport().state(), LiveState::Closed);
        QVERIFY(!f.dispatcher().isStarted());
    }

    void removingTheGateStopsWatchingOnly()
    {
        Fixture f;
        auto gate = f.gate();
        f.auth().state.set(session(u"tok"_s));
        QTRY_COMPARE(f.transport().state(), LiveState::Authed);
        gate.reset();
        // The connection and the dispatcher stay; sign-out is no longer acted on by this gate.
        f.auth().state.set(SignedOut {});
        QTest::qWait(100);
        QCOMPARE(f.transport().state(), LiveState::Authed);
        QVERIFY(f.dispatcher().isStarted());

        // A new gate (consent given again) syncs at once and stops only what it started.
        auto again = f.gate();
        // The new gate finds the state signed out and closes the transport, although the earlier
        // gate opened it. The dispatcher was started by the earlier gate, so it keeps running.
        QTRY_COMPARE(f.transport().state(), LiveState::Closed);
        QVERIFY(f.dispatcher().isStarted());
    }
};

QTEST_GUILESS_MAIN(TestSignedInSync)
#include "tst_signed_in_sync.moc"
