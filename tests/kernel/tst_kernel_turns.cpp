// Bounds on what one account's turns can hold: how many run or wait at once, how far parallel
// turns can overrun the token quota, and what a socket that resumes or stops reading can make the
// kernel buffer.

#include "kernel_harness.h"
#include "raw_peer.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kt;

namespace {

// Drives real kernel processes over HTTP and WebSocket to check the limits on turns, tokens and
// buffering, and that a streamed answer outlives a killed process. Each test starts its own kernel
// with options that make the limit small or the stream slow enough to observe. Prompts go out on a
// socket through input(), with a fresh message id, and the results are read from the socket's
// events, from transcript() or from the usage endpoint. Turns run asynchronously, so the tests
// wait for a particular event before they take the next step.
QJsonObject input(const QString& sessionId, const QString& text) {
    return { { u"type"_s, u"user_input"_s }, { u"sessionId"_s, sessionId }, { u"text"_s, text },
        { u"messageId"_s, newUuid() } };
}

// Returns the stored entries in the order the kernel lists them, at most 100. A reply without an
// entries array gives an empty list.
QList<QJsonObject> transcript(Rest& rest, const QString& token, const QString& sessionId) {
    QList<QJsonObject> out;
    for (const QJsonValue& v :
        rest.get(u"/v1/sessions/%1/transcript?limit=100"_s.arg(sessionId), token)
            .json.value(u"entries"_s)
            .toArray())
        out.append(v.toObject());
    return out;
}

} // namespace

class TestKernelTurns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void turnsPerAccountAreCapped_data() {
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("waiting for permissions") << false;
        QTest::newRow("waiting after their socket closed") << true;
    }
    // Parks two turns on permission requests to fill both places, checks that a third is refused,
    // then answers one and uses the freed place. With reconnect set, the same steps run over a
    // second socket, which shows that closing the first one neither frees the places nor loses the
    // waiting turns.
    void turnsPerAccountAreCapped() {
        QFETCH(bool, reconnect);
        KernelProcess kernel;
        QVERIFY(kernel.start({ u"--max-turns-per-identity"_s, u"2"_s }));
        Rest rest(kernel.baseUrl());
        const QString member = rest.token(kMemberEmail);
        auto live = std::make_unique<Live>();
        QVERIFY(live->openAuthed(kernel.wsUrl(), member));
        QStringList waiting;
        QStringList requests;
        for (int i = 0; i < 2; ++i) {
            waiting.append(newUuid());
            live->send(input(waiting.last(), u"/permission"_s));
            // Waiting here before the next prompt makes sure this turn already holds its place,
            // and pairs requests[i] with waiting[i].
            const auto request = live->waitFor(u"permission_request"_s);
            QVERIFY(request);
            requests.append(request->value(u"requestId"_s).toString());
        }
        if (reconnect) {
            // The new Live is built first, then the assignment destroys the old one along with its
            // connection.
            live = std::make_unique<Live>();
            QVERIFY(live->openAuthed(kernel.wsUrl(), member));
        }

        const QString third = newUuid();
        live->send(input(third, u"hello"_s));
        const auto refused = live->waitFor(u"error"_s);
        QVERIFY(refused);
        QCOMPARE(refused->value(u"code"_s).toString(), u"too_many_turns"_s);
        QCOMPARE(refused->value(u"sessionId"_s).toString(), third);
        QVERIFY(!refused->value(u"message"_s).toString().isEmpty());
        // The refusal comes before anything is stored, so the rejected prompt leaves no entry
        // behind.
        QVERIFY(transcript(rest, member, third).isEmpty());

        // Other accounts are not affected.
        Live admin;
        QVERIFY(admin.openAuthed(kernel.wsUrl(), rest.token(kAdminEmail)));
        admin.send(input(newUuid(), u"hello"_s));
        QVERIFY(admin.waitFor(u"message_stop"_s));

        // Answering one of the waiting turns lets it finish and frees its place.
        live->send({ { u"type"_s, u"resume_session"_s }, { u"sessionId"_s, waiting[0] } });
        // The resume has to come first: in the reconnect case this socket has not followed the
        // conversation yet, and the stop awaited below belongs to it.
        QVERIFY(live->waitFor(u"session_resumed"_s));
        live->send({ { u"type"_s, u"permission_response"_s }, { u"sessionId"_s, waiting[0] },
            { u"requestId"_s, requests[0] }, { u"decision"_s, u"deny"_s } });
        // The other turn is still waiting for its permission, so the first stop to arrive must
        // belong to the answered one.
        const auto ended = live->waitFor(u"message_stop"_s);
        QVERIFY(ended);
        QCOMPARE(ended->value(u"sessionId"_s).toString(), waiting[0]);
        // Reuses the session id that was refused, so this also shows that a refusal does not spoil
        // the conversation.
        live->send(input(third, u"hello"_s));
        const auto stop = live->waitFor(u"message_stop"_s);
        QVERIFY(stop);
        QCOMPARE(stop->value(u"sessionId"_s).toString(), third);
    }

    void parallelTurnsStayWithinTheQuotaPlusOneTurn_data() {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("limitInTurns");
        QTest::newRow("answering at once") << u"hello"_s << 3;
        // What follows an approval is short: only many turns together go far past the limit.
        QTest::newRow("waiting for permission") << u"/permission"_s << 10;
        // What follows an answer repeats it, so the user decides how long it is.
        QTest::newRow("waiting for a question answered at length") << u"/question"_s << 3;
    }
    // Measures one turn, sets the limit to a multiple of its cost, then starts 30 turns together.
    // Usage may pass the limit by at most one turn, however many were already running when it was
    // reached.
    void parallelTurnsStayWithinTheQuotaPlusOneTurn() {
        QFETCH(QString, prompt);
        QFETCH(int, limitInTurns);
        // Approves every request and answers every question with a long text.
        const auto answerWaits = [](Live& live, const QJsonObject& event) {
            const QString type = event.value(u"type"_s).toString();
            const QJsonValue sessionId = event.value(u"sessionId"_s);
            const QJsonValue requestId = event.value(u"requestId"_s);
            if (type == u"permission_request"_s) {
                live.send({ { u"type"_s, u"permission_response"_s }, { u"sessionId"_s, sessionId },
                    { u"requestId"_s, requestId }, { u"decision"_s, u"allow"_s } });
            } else if (type == u"question_request"_s) {
                QJsonObject answers;
                // Answers are keyed by the text of the question. Each is 300 times five
                // characters, so 1500 characters that the rest of the turn repeats.
                for (const QJsonValue& question : event.value(u"questions"_s).toArray())
                    answers.insert(question.toObject().value(u"question"_s).toString(),
                        u"more "_s.repeated(300));
                live.send({ { u"type"_s, u"question_response"_s }, { u"sessionId"_s, sessionId },
                    { u"requestId"_s, requestId }, { u"answers"_s, answers } });
            }
        };

        // One turn alone, to know what a turn costs.
        KernelProcess single;
        QVERIFY(single.start());
        Rest singleRest(single.baseUrl());
        Live one;
        QVERIFY(one.openAuthed(single.wsUrl(), singleRest.token(kMemberEmail)));
        one.send(input(newUuid(), prompt));
        std::optional<QJsonObject> alone;
        // Waits have to be answered inside the loop, otherwise a turn that asks for something
        // would never reach its stop.
        while (!alone) {
            const auto event = one.next(10000);
            QVERIFY(event);
            answerWaits(one, *event);
            if (event->value(u"type"_s).toString() == u"message_stop"_s)
                alone = event;
        }
        // The cost is measured rather than written down, so the limit follows the prompt. If a
        // turn took 50 tokens, a limitInTurns of 3 would give a daily limit of 150.
        const int turnTokens
            = alone->value(u"promptTokens"_s).toInt() + alone->value(u"completionTokens"_s).toInt();
        QVERIFY(turnTokens > 0);

        // Paced, so that all of them are running before the first one ends.
        const int limit = limitInTurns * turnTokens;
        KernelProcess kernel;
        // The cap of 100 is above the 30 turns started below, so too_many_turns cannot get in the
        // way and refusals come from the quota.
        QVERIFY(kernel.start({ u"--daily-token-limit"_s, QString::number(limit),
            u"--max-turns-per-identity"_s, u"100"_s, u"--stream-rate"_s, u"40"_s }));
        Rest rest(kernel.baseUrl());
        const QString member = rest.token(kMemberEmail);
        Live live;
        QVERIFY(live.openAuthed(kernel.wsUrl(), member));
        constexpr int kTurns = 30;
        for (int i = 0; i < kTurns; ++i)
            live.send(input(newUuid(), prompt));
        // A turn ends with its stop, or with the quota error: refused at the start, or when the
        // steps after a wait would go past the limit.
        QSet<QString> ended;
        int refusals = 0;
        // ended is a set of session ids, so a conversation counts once even if both an error and a
        // stop arrive for it. The 30 seconds apply to each event, not to the whole loop.
        while (ended.size() < kTurns) {
            const auto event = live.next(30000);
            QVERIFY(event);
            answerWaits(live, *event);
            const QString type = event->value(u"type"_s).toString();
            const bool refused
                = type == u"error"_s && event->value(u"code"_s).toString() == u"quota_exceeded"_s;
            refusals += refused ? 1 : 0;
            if (type == u"message_stop"_s || refused)
                ended.insert(event->value(u"sessionId"_s).toString());
        }
        const QJsonObject day = rest.get(u"/v1/me/usage"_s, member).json.value(u"day"_s).toObject();
        const int used = day.value(u"used"_s).toInt();
        // With 50 tokens a turn and a limit of 150, up to 200 passes, while 30 unchecked turns
        // would use about 1500.
        QVERIFY2(used <= limit + turnTokens,
            qPrintable(u"%1 tokens used against a limit of %2 (one turn: %3)"_s.arg(used)
                           .arg(limit)
                           .arg(turnTokens)));
        // Guards against a run in which the limit was never reached and the bound above proved
        // nothing.
        QVERIFY(refusals > 0);
    }

    void resumingAFollowedConversationDoesNotReplayItAgain() {
        KernelProcess kernel;
        QVERIFY(kernel.start({ u"--stream-rate"_s, u"150"_s }));
        Rest rest(kernel.baseUrl());
        const QString member = rest.token(kMemberEmail);
        Live live;
        QVERIFY(live.openAuthed(kernel.wsUrl(), member));
        const QString id = newUuid();
        live.send(input(id, u"/slow"_s));
        QList<QJsonObject> events;
        // Some deltas must have arrived before the first resume, so that there is something a
        // faulty replay could send twice.
        while (types(events).count(u"content_delta"_s) < 5) {
            const auto event = live.next();
            QVERIFY(event);
            events.append(*event);
        }
        for (int i = 0; i < 3; ++i) {
            live.send({ { u"type"_s, u"resume_session"_s }, { u"sessionId"_s, id } });
            // Passing events keeps the deltas that arrive ahead of the reply; without them the
            // final comparison would miss text.
            QVERIFY(live.waitFor(u"session_resumed"_s, 5000, &events));
        }
        live.send({ { u"type"_s, u"cancel"_s }, { u"sessionId"_s, id } });
        events += live.until(u"message_stop"_s);

        // Every delta arrived exactly once: together they are the stored answer.
        const QList<QJsonObject> stored = transcript(rest, member, id);
        QVERIFY(!stored.isEmpty());
        QString answer;
        const QJsonValue content = stored.last().value(u"message"_s).toObject().value(u"content"_s);
        for (const QJsonValue& block : content.toArray())
            answer += block.toObject().value(u"text"_s).toString();
        // Content may be a list of blocks or a plain string. For a string, toArray() is empty and
        // the loop above adds nothing.
        if (content.isString())
            answer = content.toString();
        QCOMPARE(joinDeltas(events, u"content_delta"_s), answer);
    }

    void aStreamedAnswerSurvivesAHardKill() {
        QTemporaryDir dir;
        // The restarts below reuse these options, so they open the same database. dir is declared
        // before kernel and therefore outlives it, which keeps the file in place while the process
        // runs.
        const QStringList options { u"--data"_s, dir.filePath(u"kernel.sqlite"_s), u"--stream-rate"_s,
            u"40"_s, u"--answer-journal-interval"_s, u"200"_s };
        KernelProcess kernel;
        QVERIFY(kernel.start(options));
        QString id = newUuid();
        QString streamed;
        {
            Rest rest(kernel.baseUrl());
            Live live;
            QVERIFY(live.openAuthed(kernel.wsUrl(), rest.token(kMemberEmail)));
            live.send(input(id, u"/slow"_s));
            QList<QJsonObject> events;
            while (types(events).count(u"content_delta"_s) < 20) {
                const auto event = live.next();
                QVERIFY(event);
                events.append(*event);
            }
            // Long enough for the journal to have caught up with some of it.
            QTest::qWait(500);
            kernel.kill();
            // Collects what was already on its way when the process died, until nothing comes for
            // 100 ms.
            while (const auto event = live.next(100))
                events.append(*event);
            streamed = joinDeltas(events, u"content_delta"_s);
        }

        // Twice: the answer is stored once, and not again at the next start.
        for (int start = 0; start < 2; ++start) {
            QVERIFY(kernel.start(options));
            Rest rest(kernel.baseUrl());
            const QList<QJsonObject> stored = transcript(rest, rest.token(kMemberEmail), id);
            QStringList kinds;
            for (const QJsonObject& entry : stored)
                kinds.append(entry.value(u"type"_s).toString());
            // Comparing the whole list catches a missing answer as well as a duplicate: a second
            // recovery would append further entries on the next pass.
            QCOMPARE(kinds, (QStringList { u"user"_s, u"thinking"_s, u"assistant"_s }));
            const QString answer = stored.last()
                                       .value(u"message"_s)
                                       .toObject()
                                       .value(u"content"_s)
                                       .toArray()
                                       .first()
                                       .toObject()
                                       .value(u"text"_s)
                                       .toString();
            QVERIFY(!answer.isEmpty());
            // The journal and the socket may each be ahead of the other when the kill lands, so
            // either text may be a prefix of the other. Stored "one two" against streamed "one two
            // three" passes, but a gap or a changed word fails.
            QVERIFY2(streamed.startsWith(answer) || answer.startsWith(streamed), qPrintable(answer));
            kernel.stop();
        }
    }

    void aSocketThatStopsReadingIsClosed() {
        QTemporaryDir dir;
        QFile answer(dir.filePath(u"answer.txt"_s));
        QVERIFY(answer.open(QIODevice::WriteOnly));
        // 45 bytes written 100000 times make 4.5 million bytes, nearly 69 times the 65536 byte
        // send queue set below.
        for (int i = 0; i < 100000; ++i)
            answer.write("A line of the long answer that nobody reads. ");
        answer.close();
        KernelProcess kernel;
        QVERIFY(kernel.start({ u"--bench-answer"_s, answer.fileName(), u"--bench-rate"_s, u"0"_s,
            u"--ws-send-queue-bytes"_s, u"65536"_s }));
        Rest rest(kernel.baseUrl());
        const QString member = rest.token(kMemberEmail);

        RawPeer peer;
        QVERIFY(peer.connect(kernel.port()));
        QVERIFY(peer.upgrade(kernel.port()));
        peer.write(RawPeer::frame(
            QJsonDocument(QJsonObject { { u"type"_s, u"auth"_s }, { u"token"_s, member } })
                .toJson(QJsonDocument::Compact)));
        QVERIFY(peer.waitFor("auth_ack"));
        const QString id = newUuid();
        // Comes after auth_ack has been read and before the prompt is sent, so the long answer
        // meets a peer that has stopped draining it.
        peer.limitReading();
        peer.write(RawPeer::frame(
            QJsonDocument(input(id, u"/bench-stream"_s)).toJson(QJsonDocument::Compact)));

        // Without reading: the turn still ends and is stored.
        QDeadlineTimer deadline(30000);
        // The transcript is polled over HTTP, apart from the stalled socket. Two entries mean that
        // both the prompt and its answer are stored.
        while (!deadline.hasExpired() && transcript(rest, member, id).size() < 2)
            QTest::qWait(50);
        QCOMPARE(transcript(rest, member, id).size(), 2);
        // The kernel gave up on the socket rather than hold the whole answer for it.
        QVERIFY2(peer.waitClosed(10000), "the kernel kept the socket");
    }
};

QTEST_GUILESS_MAIN(TestKernelTurns)
#include "tst_kernel_turns.moc"
