// Scenario files: scripted turns with exact events, pauses and faults, and REST faults.

#include "kernel_harness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kt;

namespace {

// Builds a user_input frame with a fresh messageId on each call, so two calls with the same text
// still count as two messages. The tests here send it without a start_session first, because
// user_input alone opens the conversation.
QJsonObject input(const QString& sessionId, const QString& text) {
    return { { u"type"_s, u"user_input"_s }, { u"sessionId"_s, sessionId }, { u"text"_s, text },
        { u"messageId"_s, newUuid() } };
}

} // namespace

// One kernel, started with data/scenario.json, serves the tests that run scripted turns and REST
// faults. Each turn uses its own socket and a new session id, so turns do not mix. Fault counters
// live in the kernel process, however, so an extra request to a faulty path in one test can use up
// a fault that another test expects.
class TestKernelScenario : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    KernelProcess m_kernel;
    // Created in initTestCase, since the base URL is read from the kernel after it has started.
    std::unique_ptr<Rest> m_rest;
    QString m_token;

private Q_SLOTS:
    void initTestCase() {
        const QString file = QFINDTESTDATA("data/scenario.json");
        QVERIFY(!file.isEmpty());
        QVERIFY2(m_kernel.start({ u"--script"_s, file }), qPrintable(m_kernel.errorOutput()));
        m_rest = std::make_unique<Rest>(m_kernel.baseUrl());
        m_token = m_rest->token(kMemberEmail);
    }

    void scriptedTurnSendsExactlyItsEvents() {
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_token));
        const QString id = newUuid();
        live.send(input(id, u"scripted"_s));
        QList<QJsonObject> events;
        // Takes the next six events whatever their type. A missing or additional event therefore
        // shifts the later ones and fails the index checks below, which waitFor with a type name
        // might skip over.
        for (int i = 0; i < 6; ++i) {
            const auto event = live.next();
            QVERIFY(event);
            events.append(*event);
        }
        QCOMPARE(events[0],
            (QJsonObject { { u"type"_s, u"content_delta"_s }, { u"sessionId"_s, id },
                { u"delta"_s, u"Hello"_s } }));
        // A frame that does not parse as JSON is handed over as an object with its text under
        // _raw.
        QCOMPARE(events[1].value(u"_raw"_s).toString(), u"this is not json"_s);
        QVERIFY(events[2].contains(u"_raw"_s));
        QCOMPARE(events[3].value(u"type"_s).toString(), u"scripted_unknown_event"_s);
        QCOMPARE(events[4].value(u"delta"_s).toString(), u" world"_s);
        QCOMPARE(events[5].value(u"type"_s).toString(), u"message_stop"_s);
        QVERIFY(events[5].value(u"completionTokens"_s).isDouble());
        // Scripted answers are stored like any other.
        const QJsonArray entries = m_rest->get(u"/v1/sessions/%1/transcript"_s.arg(id), m_token)
                                       .json.value(u"entries"_s)
                                       .toArray();
        // Two entries, user and assistant: the script adds no thinking entry, unlike a demo turn,
        // which stores three. The stored text joins the deltas "Hello" and " world"; the broken
        // frames and the unknown event leave nothing in it.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.last()
                     .toObject()
                     .value(u"message"_s)
                     .toObject()
                     .value(u"content"_s)
                     .toArray()
                     .first()
                     .toObject()
                     .value(u"text"_s)
                     .toString(),
            u"Hello world"_s);
    }

    void closeFaultDropsTheSocketButNotTheTurn() {
        const QString id = newUuid();
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_token));
        live.send(input(id, u"drop"_s));
        // Waiting for a delta first proves that the socket drops in the middle of the answer and
        // not before it began.
        QVERIFY(live.waitFor(u"content_delta"_s));
        QVERIFY(live.waitDisconnected());

        Live again;
        QVERIFY(again.openAuthed(m_kernel.wsUrl(), m_token));
        again.send({ { u"type"_s, u"resume_session"_s }, { u"sessionId"_s, id } });
        // These events come from the second socket alone. Finding "before" among them shows that
        // resuming replays the text sent ahead of the drop, then carries on to the end of the
        // turn.
        const QList<QJsonObject> events = again.until(u"message_stop"_s);
        QCOMPARE(joinDeltas(events, u"content_delta"_s), u"before after"_s);
        QVERIFY(types(events).contains(u"session_resumed"_s));
    }

    void invalidTokenFault() {
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_token));
        // The token was accepted a moment ago by openAuthed, so the invalid_token error comes from
        // the script and not from a bad sign-in.
        live.send(input(newUuid(), u"expire"_s));
        const auto error = live.waitFor(u"error"_s);
        QVERIFY(error);
        QCOMPARE(error->value(u"code"_s).toString(), u"invalid_token"_s);
        QVERIFY(live.waitDisconnected());
    }

    void scriptedWaitHoldsUntilAnswered() {
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_token));
        const QString id = newUuid();
        live.send(input(id, u"please ask me first"_s));
        const auto request = live.waitFor(u"permission_request"_s);
        QVERIFY(request);
        QCOMPARE(request->value(u"requestId"_s).toString(), u"r1"_s);
        // The silence shows that the turn is really held. Without this check, a script that ran on
        // without waiting for the answer would also reach message_stop.
        QVERIFY(live.quietFor(300));
        live.send({ { u"type"_s, u"permission_response"_s }, { u"sessionId"_s, id },
            { u"requestId"_s, u"r1"_s }, { u"decision"_s, u"allow"_s } });
        QVERIFY(live.waitFor(u"message_stop"_s));
    }

    void unmatchedMessagesFallBackToTheDemoAgent() {
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_token));
        live.send(input(newUuid(), u"something else"_s));
        const QList<QJsonObject> events = live.until(u"message_stop"_s);
        QVERIFY(joinDeltas(events, u"content_delta"_s).contains(u"You said"_s));
    }

    void restFaults() {
        QElapsedTimer clock;
        clock.start();
        const Reply slow = m_rest->get(u"/v1/sessions"_s, m_token);
        QCOMPARE(slow.status, 200);
        // Only a lower bound is checked, so a slow machine cannot fail the test. The reply is
        // delayed but otherwise normal, with status 200 and its items.
        QVERIFY(clock.elapsed() >= 750);
        QVERIFY(slow.json.contains(u"items"_s));

        const Reply flat = m_rest->get(u"/v1/me/usage"_s, m_token);
        QCOMPARE(flat.status, 429);
        // Here "error" is a plain string beside "message", so it is read straight from the JSON.
        // The conflict further down is read through errorCode() instead.
        QCOMPARE(flat.json.value(u"error"_s).toString(), u"rate_limited"_s);
        QCOMPARE(flat.json.value(u"message"_s).toString(), u"Slow down"_s);
        QCOMPARE(m_rest->get(u"/v1/me/usage"_s, m_token).status, 200); // "times": 1

        const Reply html = m_rest->get(u"/v1/auth/me"_s, m_token);
        QCOMPARE(html.status, 500);
        QCOMPARE(html.body, QByteArray("<html>oops</html>"));

        // Two rounds show that this fault is not used up by the first request.
        for (int i = 0; i < 2; ++i) {
            const Reply nested
                = m_rest->patch(u"/v1/sessions/any"_s, { { u"title"_s, u"x"_s } }, m_token);
            QCOMPARE(nested.status, 409);
            QCOMPARE(nested.errorCode(), u"auth.conflict"_s);
        }
    }

    void invalidScenarioIsRefused() {
        const QString file = m_dir.filePath(u"bad.json"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(
            QJsonObject { { u"turns"_s,
                QJsonArray { QJsonObject { { u"match"_s, u"x"_s },
                    { u"steps"_s,
                        QJsonArray { QJsonObject { { u"fault"_s, u"explode"_s } } } } } } } })
                      .toJson());
        // Closing flushes the file, so the kernel started next reads the whole scenario.
        out.close();
        QProcess process;
        process.start(
            KernelProcess::binary(), { u"--listen"_s, u"127.0.0.1:0"_s, u"--script"_s, file });
        // A kernel that accepted the file would go on listening, and this wait would return false
        // after five seconds. Port 0 lets the system pick a free port, so the shared kernel is not
        // in the way.
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("unknown fault"));
    }
};

QTEST_GUILESS_MAIN(TestKernelScenario)
#include "tst_kernel_scenario.moc"
