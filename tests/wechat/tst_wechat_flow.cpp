// Linking WeChat over the live connection, against orvane-kernel's simulator: the three
// phases, expiry and start failures with a retry, disconnecting, and events the flow must
// not act on.
#include "account/kernel_client.h"
#include "core/kernel_api/kernel_api_config.h"
#include "transport/live_transport.h"
#include "wechat/application/wechat_connect_flow.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

using Phase = WechatConnectFlow::Phase;
// Needed for the phase column in events_data and its QFETCH.
Q_DECLARE_METATYPE(WechatConnectFlow::Phase)

namespace {

// Both texts are compared in full with the flow's errorText, so they must change together with it.
const QString kExpired = u"Session expired - re-scan to reconnect."_s;
const QString kStartFailed = u"Couldn't start the connection. Tap to try again."_s;

/// A kernel, a signed-in client and its live connection.
struct LinkedClient {
    // Members are destroyed in reverse order, so the transport and the client go before the kernel
    // process they talk to. Keep the kernel first.
    kt::KernelProcess kernel;
    std::unique_ptr<KernelClient> client;
    std::unique_ptr<LiveTransport> transport;

    // The outcome goes to the kernel's command line and selects how its simulator ends a linking
    // attempt. Returns false at the first step that fails, and true only once the transport is
    // Authed, for which it waits up to 10 seconds.
    bool start(const QString& outcome)
    {
        if (!kernel.start({ u"--wechat-outcome"_s, outcome }))
            return false;
        client = std::make_unique<KernelClient>(kernel.baseUrl());
        if (!client->signIn(kt::kAdminEmail))
            return false;
        transport = std::make_unique<LiveTransport>(KernelApiConfig::withBase(kernel.baseUrl()));
        const QString token = client->auth().currentToken().value_or(QString());
        awaitVoid(transport->connect(token));
        return QTest::qWaitFor([this] { return transport->state() == LiveState::Authed; }, 10000);
    }
};

} // namespace

class TestWechatFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linksAndUnlinks()
    {
        LinkedClient linked;
        QVERIFY(linked.start(u"ready"_s));
        WechatConnectFlow flow(*linked.transport);
        QList<Phase> phases;
        // Records each change as it is signalled, because polling could miss a short Scanning
        // phase. The comparison further down then proves that the flow passed through Scanning
        // exactly once before Ready.
        connect(&flow.phase, &ObservableBase::changed, this, [&] { phases.append(flow.phase.get()); });
        QCOMPARE(flow.phase.get(), Phase::Disconnected);

        flow.requestConnect();
        QVERIFY(flow.connecting.get());
        // A second press while waiting sends nothing more.
        flow.requestConnect();
        QTRY_COMPARE_WITH_TIMEOUT(flow.phase.get(), Phase::Ready, 15000);
        QVERIFY(!flow.connecting.get());
        // The code stays available after the link is made; reaching Ready doesn't clear it.
        QVERIFY(flow.qrContent.get().value_or(QString()).startsWith(u"https://wechat.orvane.test/link?code="_s));
        QVERIFY(flow.botId.get().value_or(QString()).startsWith(u"bot-"_s));
        QCOMPARE(phases, (QList<Phase> { Phase::Scanning, Phase::Ready }));
        QVERIFY(!flow.errorText.get());

        // Disconnecting shows the disconnected card at once; the server confirms the link is off.
        QList<ServerEvent> seen;
        // Connected before disconnectChannel is called, so the server's answer can't slip by
        // unseen.
        connect(linked.transport.get(), &LiveTransport::eventReceived, this, [&](const ServerEvent& e) { seen.append(e); });
        flow.disconnectChannel();
        QCOMPARE(flow.phase.get(), Phase::Disconnected);
        // The phase is already Disconnected by now and can't show whether the server answered, so
        // the test looks for the status event itself.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(seen.cbegin(), seen.cend(), [](const ServerEvent& e) {
            const auto* status = std::get_if<WechatConnectionStatusEvent>(&e);
            return status && status->status == u"disconnected";
        }),
            10000);
        // "disconnected" is no status the screen acts on.
        QCOMPARE(flow.phase.get(), Phase::Disconnected);
        QVERIFY(!flow.errorText.get());
    }

    void endsWithoutALink_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("expired") << u"expired"_s << kExpired;
        QTest::newRow("error") << u"error"_s << kStartFailed;
    }
    void endsWithoutALink()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        LinkedClient linked;
        QVERIFY(linked.start(outcome));
        WechatConnectFlow flow(*linked.transport);
        flow.requestConnect();
        // Both outcomes first deliver a code and fail afterwards, so Scanning has to be seen
        // before the error is awaited.
        QTRY_COMPARE_WITH_TIMEOUT(flow.phase.get(), Phase::Scanning, 15000);
        QVERIFY(flow.qrContent.get().has_value());
        QTRY_COMPARE_WITH_TIMEOUT(flow.errorText.get(), std::optional<QString>(message), 15000);
        QCOMPARE(flow.phase.get(), Phase::Disconnected);
        // A failure takes the dead code away along with the phase, leaving just the message.
        QVERIFY(!flow.qrContent.get());
        QVERIFY(!flow.connecting.get());

        // Pressing again starts over with a new code.
        flow.requestConnect();
        // The press itself clears the old message, before any new code has arrived.
        QVERIFY(!flow.errorText.get());
        QTRY_VERIFY_WITH_TIMEOUT(flow.qrContent.get().has_value(), 15000);
        QCOMPARE(flow.phase.get(), Phase::Scanning);
    }

    // Without an open connection nothing waits and nothing half-changes.
    void withoutAConnection()
    {
        // connect is never called on this transport, so it stays offline and the port in the
        // address doesn't matter.
        LiveTransport transport(KernelApiConfig::withBase(u"http://127.0.0.1:9"_s));
        WechatConnectFlow flow(transport);
        QSignalSpy notices(&flow, &WechatConnectFlow::noticeRequested);
        flow.requestConnect();
        QVERIFY(!flow.connecting.get());
        QCOMPARE(flow.phase.get(), Phase::Disconnected);
        // The request fails within the call: the error is set without waiting for an event.
        QCOMPARE(flow.errorText.get(), std::optional<QString>(kStartFailed));

        // Events are fed straight to apply, which needs no connection. A bot id alone is enough to
        // reach Ready, with no code scanned before it.
        WechatConfigEvent config;
        config.botId = u"bot-1"_s;
        const ServerEvent linked = config;
        flow.apply(linked);
        QCOMPARE(flow.phase.get(), Phase::Ready);
        flow.disconnectChannel();
        // Unlike in linksAndUnlinks, the phase must not move, since the server can't be told to
        // drop the link. The user gets one notice instead.
        QCOMPARE(flow.phase.get(), Phase::Ready);
        QCOMPARE(notices.count(), 1);
    }

    // The transitions of single events, from a given phase.
    void events_data()
    {
        // Each row names an event applied in the Ready phase with a code already held, and the
        // state expected after it. An empty error column means no error.
        QTest::addColumn<ServerEvent>("event");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("hasCode");
        QTest::addColumn<QString>("error");
        const auto qr = [](const QString& content) { return ServerEvent(WechatQrcodeReadyEvent { content }); };
        const auto status = [](const QString& value) { return ServerEvent(WechatConnectionStatusEvent { value }); };
        QTest::newRow("code while ready") << qr(u"https://x/2"_s) << Phase::Scanning << true << QString();
        QTest::newRow("empty code") << qr(QString()) << Phase::Disconnected << false << kStartFailed;
        // The limit is inclusive: maxQrBytes characters pass and one more counts as a failed
        // start. The letter a takes one byte in UTF-8, so characters and bytes agree here.
        QTest::newRow("largest code") << qr(QString(WechatConnectFlow::maxQrBytes, u'a')) << Phase::Scanning << true << QString();
        QTest::newRow("code too long") << qr(QString(WechatConnectFlow::maxQrBytes + 1, u'a')) << Phase::Disconnected << false << kStartFailed;
        // This status moves a Ready flow back to Scanning but keeps the code, whereas the unknown
        // status in the next row changes nothing.
        QTest::newRow("awaiting owner") << status(u"awaiting_owner"_s) << Phase::Scanning << true << QString();
        QTest::newRow("unknown status") << status(u"paused"_s) << Phase::Ready << true << QString();
        QTest::newRow("expired") << status(u"expired"_s) << Phase::Disconnected << false << kExpired;
        QTest::newRow("chat delta") << ServerEvent(ContentDelta {}) << Phase::Ready << true << QString();
    }
    void events()
    {
        QFETCH(ServerEvent, event);
        QFETCH(Phase, phase);
        QFETCH(bool, hasCode);
        QFETCH(QString, error);
        LiveTransport transport(KernelApiConfig::withBase(u"http://127.0.0.1:9"_s));
        WechatConnectFlow flow(transport);
        const ServerEvent code = WechatQrcodeReadyEvent { u"https://x/1"_s };
        const ServerEvent ready = WechatConnectionStatusEvent { u"ready"_s };
        // The code goes in before "ready" so that rows expecting an untouched state have a code to
        // keep.
        flow.apply(code);
        flow.apply(ready);
        QCOMPARE(flow.phase.get(), Phase::Ready);

        flow.apply(event);
        QCOMPARE(flow.phase.get(), phase);
        QCOMPARE(flow.qrContent.get().has_value(), hasCode);
        // value_or lets a missing error equal the empty string in the table.
        QCOMPARE(flow.errorText.get().value_or(QString()), error);
    }
};

QTEST_GUILESS_MAIN(TestWechatFlow)
#include "tst_wechat_flow.moc"
