// The WebSocket: authentication rules, bad messages, demo turns with every event kind, waits for
// answers, cancel, turns that outlive their socket, resume, edits and tenant events.

#include "kernel_harness.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kt;

namespace {

// Builds a user_input event. A fresh messageId is made for each call that leaves it out; pass one
// explicitly when the test has to name that message later, as afterUuid in a resume or as targetId
// in an edit.
QJsonObject input(
    const QString& sessionId, const QString& text, const QString& messageId = newUuid()) {
    return { { u"type"_s, u"user_input"_s }, { u"sessionId"_s, sessionId }, { u"text"_s, text },
        { u"messageId"_s, messageId } };
}

} // namespace

// Each slot drives real kernel processes from outside, through Live sockets and Rest calls, so a
// check sees what a client would see. The two kernels started in initTestCase are shared by many
// slots; those tests stay apart by putting their conversations under fresh UUIDs, not by resetting
// anything. Tests that need other start options run a kernel of their own as a local variable.
// QtTest calls the slots in declaration order and takes the rows for a slot from the one with the
// same name plus _data.
class TestKernelLive : public QObject {
    Q_OBJECT

private:
    KernelProcess m_kernel; // unthrottled
    KernelProcess m_paced; // 150 tokens per second, for turns that must take a while
    // The REST clients are pointers because the base URL is read from a kernel after it has
    // started. Members are destroyed in reverse order, so both clients go before the processes
    // they talk to.
    std::unique_ptr<Rest> m_rest;
    std::unique_ptr<Rest> m_pacedRest;
    // Access token of the demo member on the unthrottled kernel, shared by many tests. A test that
    // signs out must take a token of its own, or the later tests would be left with a revoked one.
    // Tokens for the paced kernel are fetched from m_pacedRest instead.
    QString m_member;

    // Reads the stored entries of a session over REST, in the order the server gives them. One
    // request is made with limit=100, which is ample for the short conversations here. A reply
    // without an entries array yields an empty list, so a test that calls last() on the result
    // relies on the session having been stored.
    QList<QJsonObject> transcript(Rest& rest, const QString& token, const QString& sessionId) {
        QList<QJsonObject> out;
        for (const QJsonValue& v :
            rest.get(u"/v1/sessions/%1/transcript?limit=100"_s.arg(sessionId), token)
                .json.value(u"entries"_s)
                .toArray())
            out.append(v.toObject());
        return out;
    }

    // Message content comes in two shapes: a plain string, or an array of blocks whose text
    // members are joined without a separator. A block without a text member adds nothing, and
    // content of another kind gives an empty string.
    static QString entryText(const QJsonObject& entry) {
        const QJsonValue content = entry.value(u"message"_s).toObject().value(u"content"_s);
        if (content.isString())
            return content.toString();
        QString out;
        for (const QJsonValue& block : content.toArray())
            out += block.toObject().value(u"text"_s).toString();
        return out;
    }

private Q_SLOTS:
    // QtTest runs this before the other slots and skips them if it fails, so they may take running
    // kernels and a valid member token for granted.
    void initTestCase() {
        QVERIFY2(m_kernel.start(), qPrintable(m_kernel.errorOutput()));
        // The slow kernel is what makes the cancel, resume and refusal tests dependable: at 150
        // tokens per second a long answer is still being written when the test acts on it.
        QVERIFY(m_paced.start({ u"--stream-rate"_s, u"150"_s }));
        m_rest = std::make_unique<Rest>(m_kernel.baseUrl());
        m_pacedRest = std::make_unique<Rest>(m_paced.baseUrl());
        m_member = m_rest->token(kMemberEmail);
        QVERIFY(!m_member.isEmpty());
    }

    void authMustComeFirst() {
        Live live;
        QVERIFY(live.open(m_kernel.wsUrl()));
        // The message is well formed and carries a valid new id, so the missing sign-in is the one
        // reason left to refuse it.
        live.send({ { u"type"_s, u"start_session"_s }, { u"sessionId"_s, newUuid() } });
        const auto error = live.next();
        QVERIFY(error);
        QCOMPARE(error->value(u"type"_s).toString(), u"error"_s);
        QCOMPARE(error->value(u"code"_s).toString(), u"auth_required"_s);
        // Nothing else is served before sign-in: the client connects again and starts with auth.
        QVERIFY(live.waitDisconnected());

        Live again;
        QVERIFY(again.open(m_kernel.wsUrl()));
        again.send({ { u"type"_s, u"auth"_s }, { u"token"_s, m_member } });
        const auto ack = again.next();
        QVERIFY(ack);
        QCOMPARE(ack->value(u"type"_s).toString(), u"auth_ack"_s);
        // The ids in the acknowledgement are compared with what REST reports for the same token,
        // so both interfaces must agree on who the caller is.
        const QJsonObject me = m_rest->get(u"/v1/auth/me"_s, m_member).json;
        QCOMPARE(ack->value(u"tenantId"_s).toString(), me.value(u"tenant_id"_s).toString());
        QCOMPARE(ack->value(u"principal"_s).toString(), me.value(u"id"_s).toString());
    }

    void upgradesOnlyOnTheSocketPath() {
        Live elsewhere;
        QUrl url = m_kernel.wsUrl();
        url.setPath(u"/v1/sessions"_s);
        // Two outcomes are accepted: the upgrade is refused outright, or the socket opens and is
        // then dropped. The wait for a disconnect runs only in the second case, because || stops
        // at a true left side.
        QVERIFY(!elsewhere.open(url) || elsewhere.waitDisconnected());
        QVERIFY(!elsewhere.isConnected());
    }

    void badTokenIsRefusedAndClosed_data() {
        // The column holds a QJsonValue rather than a string so that a row can carry a token of
        // the wrong JSON type.
        QTest::addColumn<QJsonValue>("token");
        QTest::newRow("garbage") << QJsonValue(u"abc.def.ghi"_s);
        QTest::newRow("number") << QJsonValue(42);
        // A default QJsonValue is null, which the test reads as a marker for leaving the member
        // out.
        QTest::newRow("missing") << QJsonValue();
    }
    void badTokenIsRefusedAndClosed() {
        QFETCH(QJsonValue, token);
        Live live;
        QVERIFY(live.open(m_kernel.wsUrl()));
        QJsonObject auth { { u"type"_s, u"auth"_s } };
        // For the null row the token member is omitted altogether, so the kernel receives an auth
        // message with just a type.
        if (!token.isNull())
            auth.insert(u"token"_s, token);
        live.send(auth);
        const auto error = live.next();
        QVERIFY(error);
        QCOMPARE(error->value(u"code"_s).toString(), u"invalid_token"_s);
        QVERIFY(live.waitDisconnected());
    }

    // The rows separate three layers of refusal: malformed_message for text that is not an object
    // with a string type, unknown_event for a type the kernel does not know, and invalid_event for
    // a known type whose members fail their checks.
    void malformedMessagesGetErrorsAndTheConnectionStays_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("not json") << u"hello"_s << u"malformed_message"_s;
        QTest::newRow("array") << u"[1, 2]"_s << u"malformed_message"_s;
        QTest::newRow("type is a number") << u"{\"type\": 5}"_s << u"malformed_message"_s;
        QTest::newRow("unknown type") << u"{\"type\": \"dance\"}"_s << u"unknown_event"_s;
        QTest::newRow("text is a number")
            << u"{\"type\": \"user_input\", \"sessionId\": \"s1\", \"text\": 7}"_s
            << u"invalid_event"_s;
        // The text is two spaces, not an empty string, so the row also requires that blank input
        // counts as empty.
        QTest::newRow("empty message")
            << u"{\"type\": \"user_input\", \"sessionId\": \"s1\", \"text\": \"  \"}"_s
            << u"invalid_event"_s;
        QTest::newRow("bad attachment")
            << u"{\"type\": \"user_input\", \"sessionId\": \"s1\", \"text\": \"x\", \"attachments\": [{\"mime\": \"text/html\", \"dataBase64\": \"AAAA\"}]}"_s
            << u"invalid_event"_s;
        // The id looks like a path step. It must be refused by its form, before a session of that
        // name could be created.
        QTest::newRow("session id with a slash")
            << u"{\"type\": \"start_session\", \"sessionId\": \"../x\"}"_s << u"invalid_event"_s;
        QTest::newRow("bad decision")
            << u"{\"type\": \"permission_response\", \"sessionId\": \"s1\", \"requestId\": \"r\", \"decision\": \"maybe\"}"_s
            << u"invalid_event"_s;
    }
    void malformedMessagesGetErrorsAndTheConnectionStays() {
        QFETCH(QString, text);
        QFETCH(QString, code);
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_member));
        // The text is sent raw, since several rows could not be built as a QJsonObject.
        live.sendText(text);
        const auto error = live.next();
        QVERIFY(error);
        QCOMPARE(error->value(u"type"_s).toString(), u"error"_s);
        QCOMPARE(error->value(u"code"_s).toString(), code);
        // Still usable afterwards, and nothing was stored for "s1".
        const QString id = newUuid();
        live.send({ { u"type"_s, u"start_session"_s }, { u"sessionId"_s, id } });
        QVERIFY(live.waitFor(u"session_ready"_s));
        // Most rows name the session s1, so a 404 here shows that a refused message did not create
        // the conversation as a side effect.
        QCOMPARE(m_rest->get(u"/v1/sessions/s1"_s, m_member).status, 404);
    }

    // Takes a well-formed example of each event, swaps one member at a time for each value in a
    // list of mostly wrong types, and fires the results without reading replies in between. What
    // counts is that the kernel survives, not which error it picks.
    void everyMemberOfTheWrongTypeIsSurvived() {
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_member));
        // A session that really exists is used for most of the examples, so that a broken message
        // gets past the lookup of the session and reaches the handling of its other members.
        const QString id = newUuid();
        live.send({ { u"type"_s, u"start_session"_s }, { u"sessionId"_s, id } });
        QVERIFY(live.waitFor(u"session_ready"_s));
        const QList<QJsonObject> valid {
            { { u"type"_s, u"start_session"_s }, { u"sessionId"_s, newUuid() } },
            input(id, u"/permission"_s),
            { { u"type"_s, u"edit_user_message"_s }, { u"sessionId"_s, id },
                { u"targetId"_s, u"x"_s }, { u"newId"_s, newUuid() }, { u"newText"_s, u"y"_s } },
            { { u"type"_s, u"permission_response"_s }, { u"sessionId"_s, id },
                { u"requestId"_s, u"r"_s }, { u"decision"_s, u"allow"_s },
                { u"persistAs"_s, u"once"_s } },
            { { u"type"_s, u"question_response"_s }, { u"sessionId"_s, id },
                { u"requestId"_s, u"r"_s }, { u"answers"_s, QJsonObject {} } },
            { { u"type"_s, u"resume_session"_s }, { u"sessionId"_s, id },
                { u"afterUuid"_s, u"u"_s } },
            { { u"type"_s, u"cancel"_s }, { u"sessionId"_s, id } },
            { { u"type"_s, u"wechat_config_update"_s }, { u"botId"_s, u"b"_s },
                { u"enabled"_s, false } },
            { { u"type"_s, u"auth"_s }, { u"token"_s, m_member } },
        };
        // Seven replacements. Some of them have the right type for certain members, such as the
        // empty string for a text or the empty object for answers, which is why no particular
        // reply is expected for a single message.
        const QJsonArray wrong { 42, 1.5, true, QJsonValue(), QJsonObject {}, QJsonArray {},
            u""_s };
        for (const QJsonObject& event : valid) {
            for (auto it = event.begin(); it != event.end(); ++it) {
                // The type member stays intact so that the message still reaches its own handler.
                // Auth is left out because a bad token gets a connection closed, as
                // badTokenIsRefusedAndClosed shows, and that would end this run early.
                if (it.key() == u"type"_s || (event.value(u"type"_s) == u"auth"_s))
                    continue;
                for (const QJsonValue& bad : wrong) {
                    // Each broken message starts from the valid one, so exactly one member
                    // differs. The events other than auth have 20 members besides type, which
                    // makes 20 x 7 = 140 messages on this socket.
                    QJsonObject broken = event;
                    broken.insert(it.key(), bad);
                    live.send(broken);
                }
            }
        }
        // Still alive and serving, on this socket and over REST.
        QTest::qWait(200);
        QVERIFY(live.isConnected());
        const QString later = newUuid();
        live.send({ { u"type"_s, u"start_session"_s }, { u"sessionId"_s, later } });
        // The longer timeout leaves room for the replies to the burst, which come ahead of this
        // one on the same socket.
        QVERIFY(live.waitFor(u"session_ready"_s, 10000));
        // waitFor looks at the type alone, so the REST lookup is what ties the check to this very
        // session.
        QCOMPARE(m_rest->get(u"/v1/sessions/"_s + later, m_member).status, 200);
    }

    void oversizedMessageClosesTheSocket() {
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_member));
        // 9 x 1024 x 1024 is 9,437,184 characters, one byte each in UTF-8. The content is not JSON
        // either, but that alone would bring an error and leave the connection open, as the
        // malformed rows show; a disconnect must therefore come from the size.
        live.sendText(QString(9 * 1024 * 1024, u'x'));
        QVERIFY(live.waitDisconnected(10000));
    }

    // Plays one scripted turn from start to end, answering its two requests on the way. The events
    // are gathered in one list across the pauses, and the checks on the stream as a whole run once
    // the turn has stopped.
    void demoTurnShowsEveryEventKind() {
        Live live, otherDevice;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_member));
        // A second socket of the same person with a separately fetched token. It never starts or
        // resumes the session, so it receives what is sent to the person and not what is sent to
        // followers of the conversation.
        QVERIFY(otherDevice.openAuthed(m_kernel.wsUrl(), m_rest->token(kMemberEmail)));
        const QString id = newUuid();
        live.send({ { u"type"_s, u"start_session"_s }, { u"sessionId"_s, id } });
        QVERIFY(live.waitFor(u"session_ready"_s));
        live.send(input(id, u"/demo"_s));

        // The list ends with the event that was waited for, so last() is the request itself and
        // the earlier entries are what streamed before it.
        QList<QJsonObject> events = live.until(u"permission_request"_s);
        QVERIFY(!events.isEmpty());
        const QJsonObject permission = events.last();
        QCOMPARE(permission.value(u"toolName"_s).toString(), u"write_file"_s);
        QVERIFY(permission.value(u"input"_s).toObject().contains(u"path"_s));
        live.send({ { u"type"_s, u"permission_response"_s }, { u"sessionId"_s, id },
            { u"requestId"_s, permission.value(u"requestId"_s) }, { u"decision"_s, u"allow"_s },
            { u"persistAs"_s, u"once"_s } });
        // The answer given on one device must be announced on the other, so that a prompt shown
        // there can be taken down. The requestId is what links the two.
        const auto resolved = otherDevice.waitFor(u"permission_resolved"_s);
        QVERIFY(resolved);
        QCOMPARE(resolved->value(u"requestId"_s), permission.value(u"requestId"_s));
        QCOMPARE(resolved->value(u"decision"_s).toString(), u"allow"_s);
        QCOMPARE(resolved->value(u"sessionId"_s).toString(), id);
        QVERIFY(resolved->value(u"source"_s).isString());

        events += live.until(u"question_request"_s);
        const QJsonObject question = events.last();
        const QJsonArray questions = question.value(u"questions"_s).toArray();
        QCOMPARE(questions.size(), 2);
        const QJsonObject q0 = questions.first().toObject();
        QCOMPARE(q0.value(u"options"_s).toArray().size(), 3);
        // The default of true makes a missing member fail: multiSelect has to be present and
        // false.
        QCOMPARE(q0.value(u"multiSelect"_s).toBool(true), false);
        // Answers are keyed by the full question text, with the chosen option as the value. The
        // second question is left unanswered, and the turn must still go on.
        live.send({ { u"type"_s, u"question_response"_s }, { u"sessionId"_s, id },
            { u"requestId"_s, question.value(u"requestId"_s) },
            { u"answers"_s, QJsonObject { { q0.value(u"question"_s).toString(), u"Line"_s } } } });
        events += live.until(u"message_stop"_s);

        const QStringList seen = types(events);
        // Checked by presence and not by order, with the missing type printed on failure.
        for (const QString& type : { u"thinking_delta"_s, u"content_delta"_s, u"tool_call"_s,
                 u"tool_result"_s, u"permission_request"_s, u"question_request"_s, u"todo_update"_s,
                 u"verify_delta"_s, u"verify_verdict"_s, u"mcp_status"_s,
                 u"scheduled_task_completed"_s, u"message_stop"_s })
            QVERIFY2(seen.contains(type), qPrintable(type));
        // Events of the turn must name their session so that a client can route them. The
        // scheduled task event is exempt from this check.
        for (const QJsonObject& event : events)
            if (event.value(u"type"_s).toString() != u"scheduled_task_completed"_s)
                QCOMPARE(event.value(u"sessionId"_s).toString(), id);

        // The deltas are joined first because a piece may be split over several of them. The
        // pieces cover the markup a client has to render, such as math in several delimiters, a
        // table and code fences, and the echo of the chosen answer, Line, which proves that the
        // reply to the question reached the turn.
        const QString answer = joinDeltas(events, u"content_delta"_s);
        for (const QString& piece :
            { u"```visualpackage\n"_s, u"$e^{i\\pi} + 1 = 0$"_s, u"\\(a_n"_s, u"$$\\int_0^1"_s,
                u"\\[\\sum_"_s, u"\n\\frac{\\partial f}"_s, u"|---|"_s, u"```cpp"_s,
                u"**Which chart type should I draw?** Line"_s, u"the note is saved"_s })
            QVERIFY2(answer.contains(piece), qPrintable(piece));

        // visualPackage is a string that itself holds JSON, so it is parsed a second time before
        // its kind can be read. If several tool results carry a package, the last one decides.
        bool toolVisual = false;
        for (const QJsonObject& event : events)
            if (event.value(u"type"_s).toString() == u"tool_result"_s
                && event.value(u"visualPackage"_s).isString())
                toolVisual
                    = QJsonDocument::fromJson(event.value(u"visualPackage"_s).toString().toUtf8())
                          .object()
                          .value(u"kind"_s)
                          .toString()
                    == u"echarts_spec"_s;
        QVERIFY(toolVisual);

        // Each update replaces the previous value, so what remains is the final list: three items,
        // all of which must be completed by the time the turn stops.
        QJsonArray lastTodos;
        for (const QJsonObject& event : events)
            if (event.value(u"type"_s).toString() == u"todo_update"_s)
                lastTodos = event.value(u"todos"_s).toArray();
        QCOMPARE(lastTodos.size(), 3);
        for (const QJsonValue& todo : lastTodos)
            QCOMPARE(todo.toObject().value(u"status"_s).toString(), u"completed"_s);

        const QJsonObject stop = events.last();
        QCOMPARE(stop.value(u"stopReason"_s).toString(), u"end_turn"_s);
        QVERIFY(stop.value(u"promptTokens"_s).toInt() > 0);
        QVERIFY(stop.value(u"completionTokens"_s).toInt() > 50);

        // The other device does not follow the conversation: it saw no deltas.
        QList<QJsonObject> other;
        // Drains the second socket until it has been silent for 200 ms, then looks at the types
        // collected.
        while (const auto e = otherDevice.next(200))
            other.append(*e);
        QVERIFY(!types(other).contains(u"content_delta"_s));
    }

    // Each row sends one text and names what must come of it. An empty type or contentPiece means
    // that this side is not checked; the plain text row uses both.
    void eachTriggerReachesItsEvent_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("contentPiece");
        QTest::newRow("/markdown") << u"/markdown"_s << QString() << u"| C++ | static | 1985 |"_s;
        // Mixed case on purpose: the keyword must be found in MATH as well as in lower case.
        QTest::newRow("keyword math") << u"Show me some MATH"_s << QString() << u"\\frac{1}{3}"_s;
        QTest::newRow("/chart") << u"/chart"_s << QString() << u"```visualpackage\n{"_s;
        QTest::newRow("/toolchart") << u"/toolchart"_s << u"tool_result"_s << QString();
        QTest::newRow("/tool") << u"/tool"_s << u"tool_call"_s << QString();
        QTest::newRow("keyword search") << u"search the web"_s << u"tool_call"_s << QString();
        QTest::newRow("/todo") << u"/todo"_s << u"todo_update"_s << QString();
        QTest::newRow("/mcp") << u"/mcp"_s << u"mcp_status"_s << QString();
        QTest::newRow("/scheduled")
            << u"/scheduled"_s << u"scheduled_task_completed"_s << QString();
        QTest::newRow("/verify") << u"/verify"_s << u"answer_replace"_s << QString();
        // Text without a trigger still gets an answer that quotes it, and that answer is verified
        // too.
        QTest::newRow("plain text") << u"a question about cats"_s << u"verify_verdict"_s
                                    << u"You said: *a question about cats*"_s;
        QTest::newRow("chinese locale") << u"你好"_s << QString() << u"你说"_s;
    }
    void eachTriggerReachesItsEvent() {
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(QString, contentPiece);
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_member));
        // The session is not started first. A user_input with an unknown session id is enough to
        // create the conversation and run a turn in it.
        QJsonObject event = input(newUuid(), text);
        // The locale follows the text, so the Chinese row expects the answer in Chinese and the
        // others in English.
        event.insert(u"locale"_s, text == u"你好"_s ? u"zh"_s : u"en"_s);
        live.send(event);
        const QList<QJsonObject> events = live.until(u"message_stop"_s);
        QCOMPARE(events.last().value(u"type"_s).toString(), u"message_stop"_s);
        if (!type.isEmpty())
            QVERIFY(types(events).contains(type));
        if (!contentPiece.isEmpty())
            QVERIFY(joinDeltas(events, u"content_delta"_s).contains(contentPiece));
        // Only the /toolchart row names this type. The result can be dereferenced without a check
        // against end() because the type was found in the events just above.
        if (type == u"tool_result"_s) {
            const auto result
                = std::find_if(events.begin(), events.end(), [](const QJsonObject& e) {
                      return e.value(u"type"_s).toString() == u"tool_result"_s;
                  });
            QVERIFY(result->value(u"visualPackage"_s).isString());
        }
    }

    void revisedAnswerIsReplaced() {
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_member));
        const QString id = newUuid();
        live.send(input(id, u"/verify"_s));
        const QList<QJsonObject> events = live.until(u"message_stop"_s);
        const QStringList seen = types(events);
        // First verdict of the turn. A position above 0 also rules out -1, the value for not
        // found, so indexing with it is fine.
        const qsizetype revise = seen.indexOf(u"verify_verdict"_s);
        QVERIFY(revise > 0);
        QCOMPARE(events[revise].value(u"action"_s).toString(), u"revise"_s);
        QVERIFY(!events[revise].value(u"deficiency"_s).toString().isEmpty());
        // The replacement must follow the verdict directly. value() returns an empty string past
        // the end of the list, so a missing event fails the comparison instead of reading out of
        // range.
        QCOMPARE(seen.value(revise + 1), u"answer_replace"_s);
        // The replaced answer is verified again, and the last verdict must be a pass.
        QCOMPARE(
            events[seen.lastIndexOf(u"verify_verdict"_s)].value(u"action"_s).toString(), u"pass"_s);

        // The transcript must hold the corrected answer alone. A client that reloads the
        // conversation would otherwise see the rejected draft.
        const QList<QJsonObject> entries = transcript(*m_rest, m_member, id);
        QCOMPARE(entries.last().value(u"type"_s).toString(), u"assistant"_s);
        QVERIFY(entryText(entries.last()).contains(u"Canberra"_s));
        QVERIFY(!entryText(entries.last()).contains(u"is Sydney."_s));
    }

    void agentErrorEndsTheTurn() {
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_member));
        const QString id = newUuid();
        live.send(input(id, u"/error"_s));
        // Here an error takes the place of message_stop as the end of the turn. The checks below
        // require that no stop was sent before it and that nothing follows, so a client has to
        // treat either event as final.
        const QList<QJsonObject> events = live.until(u"error"_s);
        QVERIFY(!events.isEmpty());
        QCOMPARE(events.last().value(u"sessionId"_s).toString(), id);
        QCOMPARE(events.last().value(u"code"_s).toString(), u"agent_failed"_s);
        QVERIFY(!types(events).contains(u"message_stop"_s));
        QVERIFY(live.quietFor(200));
        const QList<QJsonObject> entries = transcript(*m_rest, m_member, id);
        // The failure is stored as a system entry, so it is still visible after a reload.
        QCOMPARE(entries.last().value(u"type"_s).toString(), u"system"_s);
    }

    void permissionWaitsAndDenyIsReported() {
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_member));
        const QString id = newUuid();
        live.send(input(id, u"/permission"_s));
        const auto request = live.waitFor(u"permission_request"_s);
        QVERIFY(request);
        QVERIFY(live.quietFor(300)); // the turn waits for the answer

        // A wrong requestId must be refused without disturbing the real request, which is answered
        // afterwards in the same turn.
        live.send({ { u"type"_s, u"permission_response"_s }, { u"sessionId"_s, id },
            { u"requestId"_s, u"not-the-request"_s }, { u"decision"_s, u"allow"_s } });
        const auto unknown = live.next();
        QVERIFY(unknown);
        QCOMPARE(unknown->value(u"code"_s).toString(), u"unknown_request"_s);
        // Compare agentErrorEndsTheTurn, where the error carries the sessionId. Leaving it out
        // here keeps a client from taking this error for the end of the running turn.
        QVERIFY(!unknown->contains(u"sessionId"_s));

        live.send({ { u"type"_s, u"permission_response"_s }, { u"sessionId"_s, id },
            { u"requestId"_s, request->value(u"requestId"_s) }, { u"decision"_s, u"deny"_s } });
        // A denial does not abort the turn. The tool reports an error result, the answer says that
        // nothing was written, and the turn ends with an ordinary message_stop.
        const QList<QJsonObject> rest = live.until(u"message_stop"_s);
        const auto result = std::find_if(rest.begin(), rest.end(),
            [](const QJsonObject& e) { return e.value(u"type"_s).toString() == u"tool_result"_s; });
        QVERIFY(result != rest.end());
        QCOMPARE(result->value(u"isError"_s).toBool(), true);
        QVERIFY(joinDeltas(rest, u"content_delta"_s).contains(u"did not write"_s));
    }

    void cancelStopsTheTurn() {
        Live live;
        QVERIFY(live.openAuthed(m_paced.wsUrl(), m_pacedRest->token(kMemberEmail)));
        const QString id = newUuid();
        live.send(input(id, u"/slow"_s));
        QList<QJsonObject> events;
        // Five deltas make sure that the answer has begun, while the paced stream is still far
        // from its end.
        for (int i = 0; i < 5; ++i)
            QVERIFY(live.waitFor(u"content_delta"_s, 5000, &events));
        live.send({ { u"type"_s, u"cancel"_s }, { u"sessionId"_s, id } });
        events += live.until(u"message_stop"_s);
        // A cancelled turn still ends with message_stop; the stopReason is what sets it apart from
        // end_turn.
        QCOMPARE(events.last().value(u"stopReason"_s).toString(), u"cancelled"_s);
        QVERIFY(live.quietFor(300));

        const QList<QJsonObject> entries
            = transcript(*m_pacedRest, m_pacedRest->token(kMemberEmail), id);
        // The part written before the cancel is kept as an assistant entry. Sentence 30, which the
        // uncancelled runs of /slow below do reach, must be missing from it.
        QCOMPARE(entries.last().value(u"type"_s).toString(), u"assistant"_s);
        QVERIFY(!entryText(entries.last()).contains(u"number 30"_s));
    }

    // Reads ten deltas, drops the socket in the middle of the answer, and resumes from the user's
    // message on a new one. The text put together from both halves of the second connection must
    // equal what was stored.
    void turnOutlivesItsSocketAndResumes() {
        const QString token = m_pacedRest->token(kMemberEmail);
        const QString id = newUuid();
        const QString messageId = newUuid();
        QString before;
        {
            Live live;
            QVERIFY(live.openAuthed(m_paced.wsUrl(), token));
            live.send(input(id, u"/slow"_s, messageId));
            QList<QJsonObject> events;
            // waitFor puts the events it passes over into the list, and the delta it returns is
            // appended by hand, so the list keeps the order of arrival.
            for (int i = 0; i < 10; ++i) {
                const auto delta = live.waitFor(u"content_delta"_s, 5000, &events);
                QVERIFY(delta);
                events.append(*delta);
            }
            before = joinDeltas(events, u"content_delta"_s);
            live.close();
        }
        // Time for the turn to go on with no socket attached. At 150 tokens per second this is
        // worth about 45 tokens, which the replay has to make up for.
        QTest::qWait(300);

        Live resumed;
        QVERIFY(resumed.openAuthed(m_paced.wsUrl(), token));
        resumed.send({ { u"type"_s, u"resume_session"_s }, { u"sessionId"_s, id },
            { u"afterUuid"_s, messageId } });
        // Events that arrive before the session_resumed marker are the replay; those after it are
        // live. The marker is the boundary between the two lists.
        QList<QJsonObject> replay;
        const auto marker = resumed.waitFor(u"session_resumed"_s, 5000, &replay);
        QVERIFY(marker);
        QCOMPARE(marker->value(u"deltaFromUuid"_s).toString(), messageId);
        // Everything since the user's message, including what the first socket had already seen.
        QVERIFY(joinDeltas(replay, u"content_delta"_s).startsWith(before));
        QVERIFY(types(replay).contains(u"thinking_delta"_s));
        const QList<QJsonObject> live = resumed.until(u"message_stop"_s, 20000);
        QCOMPARE(live.last().value(u"type"_s).toString(), u"message_stop"_s);

        // Replay and live part must meet exactly at the marker. A lost delta would leave a gap and
        // one sent twice a repetition, and either would break the comparison with the stored text.
        const QString full
            = joinDeltas(replay, u"content_delta"_s) + joinDeltas(live, u"content_delta"_s);
        const QList<QJsonObject> entries = transcript(*m_pacedRest, token, id);
        QCOMPARE(entries.last().value(u"type"_s).toString(), u"assistant"_s);
        QCOMPARE(entryText(entries.last()), full);
        QVERIFY(full.contains(u"sentence number 30"_s));
    }

    // The counterpart of the previous test: afterUuid names an entry written during the running
    // turn instead of the user's message, so the replay has to start in the middle of that turn.
    void resumeAfterAStoredPartOfTheTurnReplaysOnlyTheRest() {
        const QString token = m_pacedRest->token(kMemberEmail);
        const QString id = newUuid();
        Live first;
        QVERIFY(first.openAuthed(m_paced.wsUrl(), token));
        first.send(input(id, u"/slow"_s));
        QList<QJsonObject> seen;
        // Waiting for answer deltas guarantees that the reasoning is complete and stored, which
        // the check on the transcript depends on.
        for (int i = 0; i < 5; ++i)
            QVERIFY(first.waitFor(u"content_delta"_s, 5000, &seen));
        first.close();

        // The reasoning was stored when the answer began; a client holding it needs only the
        // answer.
        const QList<QJsonObject> stored = transcript(*m_pacedRest, token, id);
        QCOMPARE(stored.last().value(u"type"_s).toString(), u"thinking"_s);
        Live second;
        QVERIFY(second.openAuthed(m_paced.wsUrl(), token));
        second.send({ { u"type"_s, u"resume_session"_s }, { u"sessionId"_s, id },
            { u"afterUuid"_s, stored.last().value(u"uuid"_s) } });
        QList<QJsonObject> replay;
        QVERIFY(second.waitFor(u"session_resumed"_s, 5000, &replay));
        QVERIFY(!replay.isEmpty());
        QVERIFY(!types(replay).contains(u"thinking_delta"_s));
        QCOMPARE(replay.first().value(u"type"_s).toString(), u"content_delta"_s);
        // The replay must begin at the very start of the answer, including the deltas that the
        // first socket had already received.
        QVERIFY(joinDeltas(replay, u"content_delta"_s).startsWith(u"Here is a long answer"_s));
        // Ends the long turn instead of leaving it running in the kernel that the following tests
        // share.
        second.send({ { u"type"_s, u"cancel"_s }, { u"sessionId"_s, id } });
        QVERIFY(second.waitFor(u"message_stop"_s));
    }

    void turnFinishesWithNobodyConnected() {
        const QString token = m_pacedRest->token(kMemberEmail);
        const QString id = newUuid();
        {
            Live live;
            QVERIFY(live.openAuthed(m_paced.wsUrl(), token));
            live.send(input(id, u"/slow"_s));
            // One thinking delta shows that the turn is under way. The socket then goes out of
            // scope, before the answer is finished.
            QVERIFY(live.waitFor(u"thinking_delta"_s));
        }
        // Fetches the transcript again on each try, for up to 20 seconds, since no connection is
        // left that could report the end of the turn.
        QTRY_VERIFY_WITH_TIMEOUT(
            entryText(transcript(*m_pacedRest, token, id).last()).contains(u"sentence number 30"_s),
            20000);

        // A resume after the end delivers nothing more than the marker.
        Live later;
        QVERIFY(later.openAuthed(m_paced.wsUrl(), token));
        later.send({ { u"type"_s, u"resume_session"_s }, { u"sessionId"_s, id } });
        // next() and not waitFor(), so that a replayed event ahead of the marker would fail the
        // test.
        const auto first = later.next();
        QVERIFY(first);
        QCOMPARE(first->value(u"type"_s).toString(), u"session_resumed"_s);
        // The count is 2 although the reasoning is stored as an entry of its own, so this is not
        // the number of transcript entries.
        QCOMPARE(first->value(u"messageCount"_s).toInt(), 2);
        // The request named no afterUuid, so the marker has none to repeat.
        QVERIFY(!first->contains(u"deltaFromUuid"_s));
    }

    void resumeSkipsAnsweredRequests() {
        const QString id = newUuid();
        const QString messageId = newUuid();
        Live first;
        QVERIFY(first.openAuthed(m_kernel.wsUrl(), m_member));
        // Both triggers in one message give a turn with two stops, the permission first and then
        // the question. That makes it possible to leave one request answered and the other open.
        first.send(input(id, u"/permission /question"_s, messageId));
        const auto permission = first.waitFor(u"permission_request"_s);
        QVERIFY(permission);
        first.send({ { u"type"_s, u"permission_response"_s }, { u"sessionId"_s, id },
            { u"requestId"_s, permission->value(u"requestId"_s) }, { u"decision"_s, u"allow"_s } });
        QVERIFY(first.waitFor(u"question_request"_s));
        first.close();

        // Still waiting for the question; a new connection sees it again, but not the answered
        // permission request.
        Live second;
        QVERIFY(second.openAuthed(m_kernel.wsUrl(), m_member));
        second.send({ { u"type"_s, u"resume_session"_s }, { u"sessionId"_s, id },
            { u"afterUuid"_s, messageId } });
        QList<QJsonObject> replay;
        QVERIFY(second.waitFor(u"session_resumed"_s, 5000, &replay));
        const QStringList seen = types(replay);
        QVERIFY(!seen.contains(u"permission_request"_s));
        QVERIFY(seen.contains(u"question_request"_s));
        // The requestId is taken from the replayed event, which shows that a repeated request can
        // still be answered from a new connection.
        const QJsonObject question = replay[seen.indexOf(u"question_request"_s)];
        // An empty answers object is a valid reply. It means that the questions were skipped, and
        // the text that follows must say so.
        second.send({ { u"type"_s, u"question_response"_s }, { u"sessionId"_s, id },
            { u"requestId"_s, question.value(u"requestId"_s) }, { u"answers"_s, QJsonObject {} } });
        QVERIFY(
            joinDeltas(second.until(u"message_stop"_s), u"content_delta"_s).contains(u"skipped"_s));
    }

    void editTruncatesAndRegenerates() {
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_member));
        const QString id = newUuid();
        const QString firstId = newUuid();
        live.send(input(id, u"first prompt"_s, firstId));
        QVERIFY(live.waitFor(u"message_stop"_s));
        live.send(input(id, u"second prompt"_s));
        QVERIFY(live.waitFor(u"message_stop"_s));
        // Two turns of three entries each: the user's message, the reasoning and the answer.
        QCOMPARE(transcript(*m_rest, m_member, id).size(), 6);

        // The edited message gets a new id chosen by the client, and the old id disappears along
        // with everything after it.
        const QString newId = newUuid();
        live.send({ { u"type"_s, u"edit_user_message"_s }, { u"sessionId"_s, id },
            { u"targetId"_s, firstId }, { u"newId"_s, newId },
            { u"newText"_s, u"changed prompt"_s } });
        const QList<QJsonObject> events = live.until(u"message_stop"_s);
        QVERIFY(joinDeltas(events, u"content_delta"_s).contains(u"changed prompt"_s));

        const QList<QJsonObject> entries = transcript(*m_rest, m_member, id);
        // Editing the first message drops all six entries and runs one new turn, which leaves
        // three. The user's message must come first under its new id.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.first().value(u"uuid"_s).toString(), newId);
        QCOMPARE(entryText(entries.first()), u"changed prompt"_s);

        // firstId was removed by the edit above, so using it once more must fail instead of
        // starting another turn.
        live.send({ { u"type"_s, u"edit_user_message"_s }, { u"sessionId"_s, id },
            { u"targetId"_s, firstId }, { u"newId"_s, newUuid() }, { u"newText"_s, u"again"_s } });
        const auto error = live.waitFor(u"error"_s);
        QVERIFY(error);
        QCOMPARE(error->value(u"code"_s).toString(), u"message_not_found"_s);
    }

    void secondInputWhileRunningIsRefused() {
        Live live;
        QVERIFY(live.openAuthed(m_paced.wsUrl(), m_pacedRest->token(kMemberEmail)));
        const QString id = newUuid();
        live.send(input(id, u"/slow"_s));
        // Waits until the answer is streaming, so that the second input surely meets a running
        // turn.
        QVERIFY(live.waitFor(u"content_delta"_s));
        live.send(input(id, u"me too"_s));
        const auto error = live.waitFor(u"error"_s);
        QVERIFY(error);
        QCOMPARE(error->value(u"code"_s).toString(), u"turn_in_progress"_s);
        // The refusal must leave the first turn alone: it can still be cancelled and still reports
        // its stop.
        live.send({ { u"type"_s, u"cancel"_s }, { u"sessionId"_s, id } });
        QVERIFY(live.waitFor(u"message_stop"_s));
    }

    void tenantEventsReachTheOwnersOtherConnections() {
        // x acts, y is the same member on another connection, and admin belongs to a different
        // person who must not hear about it.
        Live x, y, admin;
        QVERIFY(x.openAuthed(m_kernel.wsUrl(), m_member));
        QVERIFY(y.openAuthed(m_kernel.wsUrl(), m_rest->token(kMemberEmail)));
        QVERIFY(admin.openAuthed(m_kernel.wsUrl(), m_rest->token(kAdminEmail)));
        const QString id = newUuid();

        x.send({ { u"type"_s, u"start_session"_s }, { u"sessionId"_s, id } });
        const auto inserted = y.waitFor(u"tenant_event"_s);
        QVERIFY(inserted);
        QCOMPARE(inserted->value(u"kind"_s).toString(), u"session_changed"_s);
        QCOMPARE(inserted->value(u"op"_s).toString(), u"INSERT"_s);
        QCOMPARE(inserted->value(u"rowId"_s).toString(), id);
        QVERIFY(inserted->value(u"tenantId"_s).isString());

        x.send(input(id, u"hello"_s));
        QVERIFY(x.waitFor(u"message_stop"_s));
        bool appended = false;
        // Reads on until y has been silent for 500 ms. Besides finding the append, this clears the
        // queue, so that the next tenant_event y receives belongs to the rename below and not to
        // the turn.
        while (const auto event = y.next(500)) {
            if (event->value(u"kind"_s).toString() == u"transcript_appended"_s) {
                appended = true;
                QCOMPARE(event->value(u"sessionId"_s).toString(), id);
            }
        }
        QVERIFY(appended);

        // The changes now come in over REST, and the socket of the same person must be told about
        // them as well.
        QCOMPARE(m_rest->patch(u"/v1/sessions/"_s + id, { { u"title"_s, u"Renamed"_s } }, m_member)
                     .status,
            200);
        const auto updated = y.waitFor(u"tenant_event"_s);
        QVERIFY(updated);
        QCOMPARE(updated->value(u"op"_s).toString(), u"UPDATE"_s);
        QCOMPARE(m_rest->del(u"/v1/sessions/"_s + id, m_member).status, 204);
        const auto deleted = y.waitFor(u"tenant_event"_s);
        QVERIFY(deleted);
        QCOMPARE(deleted->value(u"op"_s).toString(), u"DELETE"_s);

        // Another person's conversations are none of the administrator's business.
        QVERIFY(admin.quietFor(200));
    }

    void quotaIsEnforced() {
        // A kernel of its own with a daily limit of one token, so that a single turn uses up the
        // quota.
        KernelProcess limited;
        QVERIFY(limited.start({ u"--daily-token-limit"_s, u"1"_s }));
        Rest rest(limited.baseUrl());
        const QString token = rest.token(kMemberEmail);
        Live live;
        QVERIFY(live.openAuthed(limited.wsUrl(), token));
        const QString id = newUuid();
        live.send(input(id, u"hello"_s));
        // The first turn is let in because nothing has been used yet, and it runs to its end
        // although it passes the limit on the way. The quota is checked when a turn starts, not in
        // the middle of it.
        QVERIFY(live.waitFor(u"message_stop"_s));
        live.send(input(id, u"again"_s));
        const auto error = live.waitFor(u"error"_s);
        QVERIFY(error);
        QCOMPARE(error->value(u"code"_s).toString(), u"quota_exceeded"_s);
        QCOMPARE(error->value(u"sessionId"_s).toString(), id);
        QCOMPARE(error->value(u"limit"_s).toInt(), 1);
        QVERIFY(error->value(u"used"_s).toInt() > 1);
        QVERIFY(error->value(u"resetAt"_s).isString());
        // Three entries are those of the first turn. The refused message must not be stored.
        QCOMPARE(transcript(rest, token, id).size(), 3);
        // The figure in the error has to match the usage that REST reports for the day.
        const QJsonObject day = rest.get(u"/v1/me/usage"_s, token).json.value(u"day"_s).toObject();
        QCOMPARE(day.value(u"used"_s).toInt(), error->value(u"used"_s).toInt());
    }

    void expiredOrRevokedTokenClosesTheSocket() {
        KernelProcess shortLived;
        // Access tokens of this kernel last two seconds, and the wait of 5000 ms below leaves time
        // for that to pass. The client sends nothing after signing in, so the kernel must act on
        // the expiry by itself.
        QVERIFY(shortLived.start({ u"--access-ttl"_s, u"2"_s }));
        Rest rest(shortLived.baseUrl());
        Live live;
        QVERIFY(live.openAuthed(shortLived.wsUrl(), rest.token(kMemberEmail)));
        const auto error = live.next(5000);
        QVERIFY(error);
        QCOMPARE(error->value(u"code"_s).toString(), u"invalid_token"_s);
        QVERIFY(live.waitDisconnected());

        // A separate token, because signing out with m_member would break the tests that still use
        // it.
        const QString token = m_rest->token(kMemberEmail);
        Live signedOut;
        QVERIFY(signedOut.openAuthed(m_kernel.wsUrl(), token));
        // The sign-out goes over REST, yet the socket that was opened with the same token must be
        // told and closed.
        QCOMPARE(m_rest->call("POST", u"/v1/auth/logout"_s, {}, token).status, 204);
        const auto revoked = signedOut.next();
        QVERIFY(revoked);
        QCOMPARE(revoked->value(u"code"_s).toString(), u"invalid_token"_s);
        QVERIFY(signedOut.waitDisconnected());
    }

    void wechatLinkFlow_data() {
        // outcome is passed to the kernel as a start option, and statuses lists what the client
        // must then see, in this order. The rows differ in the last step alone.
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("statuses");
        QTest::newRow("ready") << u"ready"_s
                               << QStringList { u"scanning"_s, u"awaiting_owner"_s, u"ready"_s };
        QTest::newRow("expired") << u"expired"_s
                                 << QStringList { u"scanning"_s, u"awaiting_owner"_s,
                                        u"expired"_s };
    }
    void wechatLinkFlow() {
        QFETCH(QString, outcome);
        QFETCH(QStringList, statuses);
        // A kernel per row: the outcome is fixed at its start, and the list of sessions checked
        // below must hold nothing but the channel's conversation.
        KernelProcess kernel;
        QVERIFY(kernel.start({ u"--wechat-outcome"_s, outcome }));
        Rest rest(kernel.baseUrl());
        Live live;
        QVERIFY(live.openAuthed(kernel.wsUrl(), rest.token(kAdminEmail)));
        live.send({ { u"type"_s, u"wechat_connect_init"_s } });
        const auto qr = live.next();
        QVERIFY(qr);
        QCOMPARE(qr->value(u"type"_s).toString(), u"wechat_qrcode_ready"_s);
        QVERIFY(qr->value(u"qrcode"_s).isString());
        QVERIFY(qr->value(u"qrcodeImgContent"_s).toString().startsWith(u"https://"_s));
        // One status event is taken per expected entry, so a skipped or swapped step fails at the
        // comparison.
        for (const QString& status : statuses) {
            const auto event = live.waitFor(u"wechat_connection_status"_s);
            QVERIFY(event);
            QCOMPARE(event->value(u"status"_s).toString(), status);
            QVERIFY(event->value(u"connected"_s).isBool());
        }
        // An expired code leaves no link, so the checks on its configuration apply to the ready
        // row alone.
        if (outcome != u"ready"_s)
            return;
        const auto config = live.waitFor(u"wechat_config"_s);
        QVERIFY(config);
        for (const QString& key : { u"botId"_s, u"allowlist"_s, u"ownerFromUserId"_s })
            QVERIFY(config->value(key).isString());
        QCOMPARE(config->value(u"enabled"_s).toBool(), true);
        // The channel's conversation is listed, marked as WeChat.
        const QString admin = rest.token(kAdminEmail);
        const QJsonArray items
            = rest.get(u"/v1/sessions"_s, admin).json.value(u"items"_s).toArray();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().toObject().value(u"channel"_s).toString(), u"wechat"_s);

        live.send({ { u"type"_s, u"wechat_config_update"_s },
            { u"botId"_s, config->value(u"botId"_s) }, { u"enabled"_s, false } });
        const auto off = live.waitFor(u"wechat_connection_status"_s);
        QVERIFY(off);
        // The default of true makes a missing member fail, so the event has to say explicitly that
        // the link is off.
        QCOMPARE(off->value(u"connected"_s).toBool(true), false);
    }

    // Two actions by three people give six rows. The other member is the one who must be refused,
    // for reading as well as for unlinking.
    void wechatLinkIsManagedOnlyByItsOwnerOrAnAdministrator_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("unlink"); // else: read the link's config
        QTest::addColumn<bool>("allowed");
        for (const bool unlink : { false, true }) {
            const char* action = unlink ? "unlink" : "read";
            QTest::addRow("%s: the member who linked", action) << u"owner"_s << unlink << true;
            QTest::addRow("%s: an administrator", action) << u"admin"_s << unlink << true;
            QTest::addRow("%s: another member", action) << u"other"_s << unlink << false;
        }
    }
    void wechatLinkIsManagedOnlyByItsOwnerOrAnAdministrator() {
        QFETCH(QString, who);
        QFETCH(bool, unlink);
        QFETCH(bool, allowed);
        KernelProcess kernel;
        QVERIFY(kernel.start());
        Rest rest(kernel.baseUrl());
        const QString admin = rest.token(kAdminEmail);
        // The demo accounts used here are one member and one administrator, so a second ordinary
        // member has to be created for the refused case.
        const Reply created = rest.post(u"/v1/admin/identities"_s,
            { { u"email"_s, u"second@demo.orvane.test"_s },
                { u"initial_password"_s, u"second-member-pw"_s }, { u"role"_s, u"user"_s } },
            admin);
        QCOMPARE(created.status, 201);

        Live owner;
        QVERIFY(owner.openAuthed(kernel.wsUrl(), rest.token(kMemberEmail)));
        owner.send({ { u"type"_s, u"wechat_connect_init"_s } });
        // Waiting for the configuration means that the link is complete before someone else
        // touches it. Its botId is what the later answers are compared with.
        const auto linked = owner.waitFor(u"wechat_config"_s);
        QVERIFY(linked);
        const QString botId = linked->value(u"botId"_s).toString();

        Live other;
        // In the owner case this is a second connection of the member who linked, so the right
        // must hang on the person and not on the socket.
        const QString token = who == u"admin"_s ? admin
            : who == u"other"_s                 ? rest.token(u"second@demo.orvane.test"_s, u"second-member-pw"_s)
                                                : rest.token(kMemberEmail);
        QVERIFY(other.openAuthed(kernel.wsUrl(), token));
        // One message serves both actions: enabled false unlinks, while enabled true leaves an
        // existing link as it is and is answered with its configuration. No botId is sent, because
        // the refused member must not need to know one.
        other.send({ { u"type"_s, u"wechat_config_update"_s }, { u"enabled"_s, !unlink } });
        const auto answer = other.next();
        QVERIFY(answer);
        if (!allowed) {
            QCOMPARE(answer->value(u"type"_s).toString(), u"error"_s);
            QCOMPARE(answer->value(u"code"_s).toString(), u"forbidden"_s);
            // The refusal must not give away the id of the link, so the whole message is searched
            // for it and not just one member.
            QVERIFY(!QJsonDocument(*answer).toJson().contains(botId.toUtf8()));
        } else if (unlink) {
            QCOMPARE(answer->value(u"status"_s).toString(), u"disconnected"_s);
        } else {
            QCOMPARE(answer->value(u"botId"_s).toString(), botId);
        }

        // The link is gone only after an allowed unlink.
        owner.send({ { u"type"_s, u"wechat_config_update"_s }, { u"enabled"_s, true } });
        const auto state = owner.next();
        QVERIFY(state);
        QCOMPARE(state->value(u"botId"_s).toString(), allowed && unlink ? QString() : botId);
    }

    // Both ways of creating a conversation are tried, since a session also comes into being with
    // its first user_input.
    void wechatConversationIdsAreReserved_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("start_session") << u"start_session"_s;
        QTest::newRow("first user_input") << u"user_input"_s;
    }
    void wechatConversationIdsAreReserved() {
        QFETCH(QString, type);
        const QString adminId = m_rest->get(u"/v1/auth/me"_s, m_rest->token(kAdminEmail))
                                    .json.value(u"id"_s)
                                    .toString();
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_member));
        // The id that belongs to the administrator's channel, requested by another member. No link
        // exists at this point in this test, so the name must be refused for its form and not
        // because it is in use.
        const QString taken = u"wechat-"_s + adminId;
        // One message fits both rows; the text is there for user_input.
        live.send({ { u"type"_s, type }, { u"sessionId"_s, taken }, { u"text"_s, u"hi"_s } });
        const auto error = live.next();
        QVERIFY(error);
        QCOMPARE(error->value(u"code"_s).toString(), u"invalid_event"_s);
        QCOMPARE(m_rest->get(u"/v1/sessions/"_s + taken, m_member).status, 404);
    }
};

// Runs the tests under a QCoreApplication, which provides the event loop for sockets and processes
// without needing a display. The moc output is included after the class because it needs the full
// definition, which exists in this .cpp alone.
QTEST_GUILESS_MAIN(TestKernelLive)
#include "tst_kernel_live.moc"
