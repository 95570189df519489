/*
 * Drives LiveTransport against a WebSocket server inside the same process and checks both ends:
 * the states and events the transport signals, and the messages and connections the server
 * records. Each test row builds its own server and transport, so nothing carries over. Socket
 * traffic and timers advance only while the event loop runs, hence the QTRY macros wherever a
 * result arrives later; a plain QCOMPARE marks what must already hold when the call returns.
 * Reconnect delays are cut to milliseconds so that retries finish within those waits.
 */
#include "support/await.h"
#include "support/closed_port.h"
#include "support/test_ws_server.h"
#include "transport/live_transport.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Builds a token of three dot-separated parts in which only the middle one can be decoded. That is
// enough for the transport to read the expiry time; the outer parts are fillers and carry no valid
// signature.
QString tokenExpiringIn(qint64 seconds)
{
    const QByteArray payload = QJsonDocument(QJsonObject { { u"sub"_s, u"u"_s }, { u"tid"_s, u"t"_s },
                                                 { u"role"_s, u"user"_s },
                                                 { u"exp"_s, QDateTime::currentSecsSinceEpoch() + seconds } })
                                   .toJson(QJsonDocument::Compact);
    // Token parts use the URL-safe base64 alphabet without trailing equals signs, unlike the
    // default of toBase64.
    return u"h."_s + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + u".s"_s;
}

// The 10 ms base sets the whole retry scale: delays run from 10 ms to 100 ms. A test that must not
// see a retry has to raise it afterwards.
std::unique_ptr<LiveTransport> makeTransport(const QString& base)
{
    auto transport = std::make_unique<LiveTransport>(KernelApiConfig::withBase(base));
    transport->setBackoffBase(10ms);
    return transport;
}

// Makes a refresher that always gives the same outcome and counts its calls. The counter is
// borrowed, so it must stay alive for as long as the refresher can be called.
TokenRefresher refresherYielding(RefreshOutcome outcome, int* calls)
{
    // The captures live in the lambda object, not in the coroutine. That works because the body
    // reads them without awaiting anything first; adding a co_await before them would require the
    // lambda to outlive the wait.
    return [outcome, calls]() -> QCoro::Task<RefreshOutcome> {
        ++*calls;
        co_return outcome;
    };
}
} // namespace

class TestLiveTransport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void authenticatesAndPublishes()
    {
        TestWsServer server;
        auto transport = makeTransport(server.baseUrl());
        // Both spies are attached before connect, since the change to Connecting is signalled
        // during that call and would otherwise be lost.
        QSignalSpy states(transport.get(), &LiveTransport::stateChanged);
        QSignalSpy events(transport.get(), &LiveTransport::eventReceived);
        transport->connect(u"tok-1"_s);
        QCOMPARE(transport->state(), LiveState::Connecting);
        transport->send(StartSessionEvent { u"s1"_s }); // before the handshake: goes out after auth
        QTRY_COMPARE(transport->state(), LiveState::Authed);
        QTRY_COMPARE(server.received.size(), 2);
        // The whole auth object is compared, so an extra field would fail. It must come first even
        // though the session event was handed over before the socket was open.
        QCOMPARE(server.received[0], (QJsonObject { { u"type"_s, u"auth"_s }, { u"token"_s, u"tok-1"_s } }));
        QCOMPARE(server.received[1].value(u"type").toString(), u"start_session"_s);
        QTRY_COMPARE(events.count(), 1);
        QVERIFY(std::holds_alternative<AuthAck>(events[0][0].value<ServerEvent>()));
        QCOMPARE(states[0][0].value<LiveState>(), LiveState::Connecting);
        QCOMPARE(states.last()[0].value<LiveState>(), LiveState::Authed);

        // Malformed or unknown messages never disturb the connection.
        server.broadcast(u"not json"_s);
        // Valid JSON with a number where the session id should be text: it is dropped like the
        // unparsable line before it, while an unknown type is still published as
        // UnknownServerEvent.
        server.broadcast(uR"({"type":"content_delta","sessionId":1,"delta":"x"})"_s);
        server.broadcast(uR"({"type":"brand_new","sessionId":"s1"})"_s);
        // The valid message goes last on purpose. Messages arrive in order, so once it is seen the
        // earlier ones have been handled, and a total of 3 (auth reply, unknown, delta) proves
        // that two were dropped.
        server.broadcast(uR"({"type":"content_delta","sessionId":"s1","delta":"hi"})"_s);
        QTRY_COMPARE(events.count(), 3);
        QVERIFY(std::holds_alternative<UnknownServerEvent>(events[1][0].value<ServerEvent>()));
        QCOMPARE(std::get<ContentDelta>(events[2][0].value<ServerEvent>()).delta, u"hi"_s);
        QCOMPARE(transport->state(), LiveState::Authed);
    }

    // A frame or a message over the client's limit closes the socket instead of being held in
    // memory; the transport then connects again as after any drop.
    void oversizedMessagesCloseTheSocket_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("frameSize");
        QTest::addColumn<bool>("taken");
        constexpr int limit = 64 * 1024;
        QTest::newRow("message at the limit") << limit << 16 * 1024 << true;
        // One byte too many, sent in frames of 16 KiB. No single frame breaks the limit, so the
        // running total of the message has to be checked; the next row breaks it with one frame.
        QTest::newRow("message over the limit in small frames") << limit + 1 << 16 * 1024 << false;
        QTest::newRow("one frame over the limit") << 2 * limit << 4 * limit << false;
    }
    void oversizedMessagesCloseTheSocket()
    {
        QFETCH(int, size);
        QFETCH(int, frameSize);
        QFETCH(bool, taken);
        TestWsServer server;
        KernelApiConfig config = KernelApiConfig::withBase(server.baseUrl());
        config.maxMessageBytes = 64 * 1024;
        LiveTransport transport(config);
        transport.setBackoffBase(10ms);
        QSignalSpy events(&transport, &LiveTransport::eventReceived);
        transport.connect(u"tok-1"_s);
        QTRY_COMPARE(transport.state(), LiveState::Authed);
        QCOMPARE(server.clients.size(), 1);
        // The split is set on the server's side of the current connection, so it can be done only
        // once that socket exists, and it does not apply to the one opened after a drop.
        server.clients.first()->setOutgoingFrameSize(quint64(frameSize));

        const QString prefix = u"{\"type\":\"content_delta\",\"sessionId\":\"s1\",\"delta\":\""_s;
        // The padding makes the complete JSON text exactly size characters, all ASCII and so
        // equally many bytes. The prefix takes 50 and the closing quote and brace 2, leaving 65484
        // for the delta at the limit.
        const QString message = prefix + QString(size - prefix.size() - 2, u'x') + u"\"}"_s;
        server.broadcast(message);
        // A second, small message shows whether the same socket survived: it must arrive after an
        // accepted message and be lost with a refused one.
        server.broadcast(uR"({"type":"content_delta","sessionId":"s1","delta":"after"})"_s);
        const auto deltas = [&events] {
            QStringList list;
            for (const QList<QVariant>& args : std::as_const(events)) {
                const ServerEvent event = args[0].value<ServerEvent>();
                if (const auto* delta = std::get_if<ContentDelta>(&event))
                    list << delta->delta;
            }
            return list;
        };
        if (taken) {
            QTRY_COMPARE(deltas().size(), 2);
            QCOMPARE(deltas().first().size(), size - prefix.size() - 2);
            QCOMPARE(server.connections, 1);
        } else {
            QTRY_COMPARE(server.connections, 2); // dropped, then connected again
            QTRY_COMPARE(transport.state(), LiveState::Authed);
            QVERIFY(deltas().isEmpty());
        }
    }

    void resumesRegisteredSessionAfterEachAuth_data()
    {
        QTest::addColumn<std::optional<QString>>("afterUuid");
        QTest::newRow("with afterUuid") << std::optional<QString>(u"u9"_s);
        QTest::newRow("without") << std::optional<QString>();
    }
    void resumesRegisteredSessionAfterEachAuth()
    {
        QFETCH(std::optional<QString>, afterUuid);
        TestWsServer server;
        auto transport = makeTransport(server.baseUrl());
        // Registered before connecting, so the session is remembered by the transport and not sent
        // at once. It goes out by itself after each successful auth.
        transport->registerActiveSession(u"s1"_s, afterUuid);
        transport->connect(u"tok"_s);
        QTRY_COMPARE(server.types(), (QStringList { u"auth"_s, u"resume_session"_s }));
        QCOMPARE(server.received[1].value(u"sessionId").toString(), u"s1"_s);
        // A missing value must leave the key out altogether, not send it as null.
        QCOMPARE(server.received[1].contains(u"afterUuid"), afterUuid.has_value());
        if (afterUuid)
            QCOMPARE(server.received[1].value(u"afterUuid").toString(), *afterUuid);

        // The connection drops; the reconnect authenticates and resumes again.
        server.dropAll();
        QTRY_COMPARE(server.connections, 2);
        // The server's list runs on across connections, so the second pair shows that the
        // reconnect repeated both steps in the same order.
        QTRY_COMPARE(server.types(), (QStringList { u"auth"_s, u"resume_session"_s, u"auth"_s, u"resume_session"_s }));
    }

    void backoffDoublesUpToTenTimesAndResetsOnAck()
    {
        TestWsServer server;
        server.authReply = TestWsServer::AuthReply::Drop;
        auto transport = makeTransport(server.baseUrl());
        QList<std::chrono::milliseconds> delays;
        // The delay is read inside the Closed signal, so the transport has to choose it before
        // announcing the state. Polling from outside could miss one of the short delays.
        QObject::connect(transport.get(), &LiveTransport::stateChanged, this, [&](LiveState state) {
            if (state == LiveState::Closed)
                delays.append(transport->lastReconnectDelay());
        });
        transport->connect(u"tok"_s);
        QTRY_VERIFY_WITH_TIMEOUT(delays.size() >= 6, 5000);
        // The fifth delay would be 160 ms by doubling but is held at ten times the base. Only the
        // first six are compared, as more may have been added before the wait ended.
        QCOMPARE(delays.mid(0, 6), (QList<std::chrono::milliseconds> { 10ms, 20ms, 40ms, 80ms, 100ms, 100ms }));

        server.authReply = TestWsServer::AuthReply::Ack;
        QTRY_COMPARE_WITH_TIMEOUT(transport->state(), LiveState::Authed, 3000);
        // Cleared after the successful auth, so the next entry can come only from the drop that
        // follows. Without a reset it would be 100 ms again.
        delays.clear();
        server.dropAll();
        QTRY_VERIFY(!delays.isEmpty());
        QCOMPARE(delays.first(), 10ms); // the auth reply reset the attempts
    }

    void refusedConnectionRetries()
    {
        const orvane::test::ClosedPort closed;
        const quint16 port = closed.port();
        QVERIFY(port != 0);
        auto transport = makeTransport(u"http://127.0.0.1:%1"_s.arg(port));
        transport->connect(u"tok"_s);
        QTRY_COMPARE(transport->state(), LiveState::Closed);
        QVERIFY(transport->isReconnectPending());
        // Sending while closed throws, even with a retry pending; only a send during Connecting is
        // held back for later.
        QVERIFY_THROWS_EXCEPTION(TransportNotConnected, transport->send(CancelEvent { u"s"_s }));
        // Waits for the close so that the retry loop ends before the transport is destroyed.
        awaitVoid(transport->close());
    }

    void refreshBeforeConnectingWhenAboutToExpire_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("refreshes");
        // The limit for refreshing first lies between 20 and 40 seconds of remaining life. Tokens
        // are made when the table is built, so very slow earlier rows would eat into the margin of
        // the 40 s row.
        QTest::newRow("20 s ahead") << tokenExpiringIn(20) << 1;
        QTest::newRow("40 s ahead") << tokenExpiringIn(40) << 0;
        // A token whose expiry cannot be read is sent as it stands and left for the server to
        // judge.
        QTest::newRow("not a JWT") << u"opaque"_s << 0;
        QTest::newRow("already expired") << tokenExpiringIn(-5) << 1;
    }
    void refreshBeforeConnectingWhenAboutToExpire()
    {
        QFETCH(QString, token);
        QFETCH(int, refreshes);
        TestWsServer server;
        auto transport = makeTransport(server.baseUrl());
        int calls = 0;
        // The refreshed token is itself short-lived: it is used as it is, not refreshed again.
        transport->setTokenRefresher(refresherYielding(RefreshOk { tokenExpiringIn(10) }, &calls));
        transport->connect(token);
        QTRY_COMPARE(transport->state(), LiveState::Authed);
        QCOMPARE(calls, refreshes);
        const QString sent = server.received[0].value(u"token").toString();
        // The first auth message carries the original token exactly when no refresh was expected,
        // which shows that a refresh finishes before the auth is sent.
        QCOMPARE(sent == token, refreshes == 0);
    }

    void invalidTokenHandling_data()
    {
        QTest::addColumn<bool>("withRefresher");
        // The number picks an entry of the outcomes array in the test; the row without a refresher
        // never uses it.
        QTest::addColumn<int>("outcome"); // 0 ok, 1 rejected, 2 transient
        QTest::addColumn<LiveState>("finalState");
        QTest::addColumn<QString>("lastError");
        QTest::newRow("no refresher") << false << 0 << LiveState::Error << u"invalid_token_no_refresh"_s;
        QTest::newRow("refresh rejected") << true << 1 << LiveState::Error << u"auth_rejected:http_401"_s;
        QTest::newRow("refresh transient") << true << 2 << LiveState::Closed << QString();
    }
    void invalidTokenHandling()
    {
        QFETCH(bool, withRefresher);
        QFETCH(int, outcome);
        QFETCH(LiveState, finalState);
        QFETCH(QString, lastError);
        TestWsServer server;
        server.authReply = TestWsServer::AuthReply::InvalidToken;
        auto transport = makeTransport(server.baseUrl());
        transport->setBackoffBase(10s); // keep the transient case from reconnecting during the test
        int calls = 0;
        const RefreshOutcome outcomes[] = { RefreshOk { u"new"_s }, RefreshAuthRejected { u"http_401"_s }, RefreshTransientError {} };
        if (withRefresher)
            transport->setTokenRefresher(refresherYielding(outcomes[outcome], &calls));
        QSignalSpy events(transport.get(), &LiveTransport::eventReceived);
        transport->connect(u"old"_s);
        QTRY_COMPARE(transport->state(), finalState);
        // A null string in the table stands for no error at all, so the transient case must leave
        // lastError unset, not merely empty.
        QCOMPARE(transport->lastError(), lastError.isNull() ? std::nullopt : std::optional<QString>(lastError));
        QCOMPARE(calls, withRefresher ? 1 : 0);
        // The absence of a signal cannot be polled for, so the loop runs a little longer to let a
        // late event show up.
        QTest::qWait(50);
        QCOMPARE(events.count(), 0); // the transport's own error is never published
    }

    void invalidTokenRefreshReconnects()
    {
        TestWsServer server;
        server.authReply = TestWsServer::AuthReply::InvalidToken;
        auto transport = makeTransport(server.baseUrl());
        int calls = 0;
        transport->setTokenRefresher([&]() -> QCoro::Task<RefreshOutcome> {
            ++calls;
            // The server is switched to accept before the new token is returned. Otherwise the
            // second attempt would be refused too and the count of one refresh could not hold.
            server.authReply = TestWsServer::AuthReply::Ack;
            co_return RefreshOk { u"new"_s };
        });
        transport->connect(u"old"_s);
        QTRY_COMPARE(transport->state(), LiveState::Authed);
        QCOMPARE(calls, 1);
        QCOMPARE(server.received.last().value(u"token").toString(), u"new"_s);
    }

    void closeStopsEverything()
    {
        TestWsServer server;
        auto transport = makeTransport(server.baseUrl());
        transport->connect(u"tok"_s);
        QTRY_COMPARE(transport->state(), LiveState::Authed);
        awaitVoid(transport->close());
        QCOMPARE(transport->state(), LiveState::Closed);
        QTRY_COMPARE(server.clients.size(), 0);
        // Ten times the base delay, long enough for a leftover retry timer to fire and open a
        // second connection.
        QTest::qWait(100);
        QCOMPARE(server.connections, 1); // no reconnect after close
        QVERIFY(!transport->isReconnectPending());
        QVERIFY_THROWS_EXCEPTION(TransportNotConnected, transport->send(CancelEvent { u"s"_s }));
        // Closing also forgets the token, so an immediate reconnect fails on the spot with
        // no_token instead of opening a socket with the old one.
        transport->reconnectNow();
        QCOMPARE(transport->state(), LiveState::Error);
        QCOMPARE(transport->lastError(), std::optional<QString>(u"no_token"_s));
    }

    void reconnectNowOpensAFreshSocket()
    {
        TestWsServer server;
        auto transport = makeTransport(server.baseUrl());
        transport->connect(u"tok"_s);
        QTRY_COMPARE(transport->state(), LiveState::Authed);
        // Called while the first connection is still up. The server must see a second one and end
        // with a single client, so the old socket has to be closed and not left behind.
        transport->reconnectNow();
        QTRY_COMPARE(server.connections, 2);
        QTRY_COMPARE(transport->state(), LiveState::Authed);
        QTRY_COMPARE(server.clients.size(), 1);
    }
};

// Sockets and timers need an event loop, which a core application provides without a display.
QTEST_GUILESS_MAIN(TestLiveTransport)
#include "tst_live_transport.moc"
