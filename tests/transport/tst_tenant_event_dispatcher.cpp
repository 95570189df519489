/*
 * Drives a real LiveTransport against a test WebSocket server and checks what
 * TenantEventDispatcher hands to its three listeners. The listeners are registered once, before
 * the first start, and append text to one shared list, so a single comparison covers delivery,
 * argument order, sequence and duplicates. Each cycle connects, starts, broadcasts, compares, then
 * stops and closes, in that order.
 */
#include "support/test_ws_server.h"
#include "transport/live_transport.h"
#include "transport/tenant_event_dispatcher.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

class TestTenantEventDispatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void routesEachEventOnceAcrossSignOutCycles()
    {
        TestWsServer server;
        LiveTransport transport(KernelApiConfig::withBase(server.baseUrl()));
        TenantEventDispatcher dispatcher(transport);
        QStringList calls;
        dispatcher.addSessionChangedListener([&](const QString& rowId, const QString& op) { calls << u"changed %1 %2"_s.arg(op, rowId); });
        dispatcher.addTranscriptAppendedListener([&](const QString& sessionId, const QString& rowId) { calls << u"appended %1 %2"_s.arg(sessionId, rowId); });
        dispatcher.addPermissionResolvedListener([&](const QString& sessionId, const QString& requestId, const QString& decision, const QString& source) {
            calls << u"resolved %1 %2 %3 %4"_s.arg(sessionId, requestId, decision, source);
        });

        // The dispatcher and its listeners live through all three rounds, so a subscription that
        // stop() left behind would show up as duplicate entries from the second round on.
        for (int cycle = 0; cycle < 3; ++cycle) {
            // Signing in: connect and start; a second start must not subscribe twice.
            transport.connect(u"tok"_s);
            dispatcher.start();
            dispatcher.start();
            QTRY_COMPARE(transport.state(), LiveState::Authed);
            calls.clear();
            server.broadcast(uR"({"type":"tenant_event","kind":"session_changed","tenantId":"t","rowId":"s1","op":"UPDATE"})"_s);
            server.broadcast(uR"({"type":"tenant_event","kind":"transcript_appended","tenantId":"t","rowId":"e9","op":"INSERT"})"_s); // no session id: nobody
            server.broadcast(uR"({"type":"tenant_event","kind":"transcript_appended","tenantId":"t","rowId":"e9","sessionId":"s1","op":"INSERT"})"_s);
            server.broadcast(uR"({"type":"tenant_event","kind":"other","tenantId":"t","rowId":"x","op":"INSERT"})"_s);
            server.broadcast(uR"({"type":"permission_resolved","sessionId":"s1","requestId":"r1","decision":"allow","source":"user"})"_s);
            server.broadcast(uR"({"type":"content_delta","sessionId":"s1","delta":"x"})"_s);
            // Six frames go out but three entries are expected: the append without a session id,
            // the kind "other" and content_delta add nothing.
            QTRY_COMPARE(calls.size(), 3);
            // The size check passes as soon as the third entry lands; this wait gives a late
            // duplicate time to arrive before the exact comparison.
            QTest::qWait(30);
            QCOMPARE(calls, (QStringList { u"changed UPDATE s1"_s, u"appended s1 e9"_s, u"resolved s1 r1 allow user"_s }));

            // Signing out: stop and close; events after that reach nobody.
            dispatcher.stop();
            QVERIFY(!dispatcher.isStarted());
            QMetaObject::invokeMethod(&transport, [&] { transport.close(); });
            // The next round begins only once the server has dropped this client.
            QTRY_COMPARE(server.clients.size(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestTenantEventDispatcher)
#include "tst_tenant_event_dispatcher.moc"
