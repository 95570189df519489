/*
 * Fixes which socket texts decodeServerEvent accepts, what it fills in for members that are
 * absent, and which events sessionIdOf finds an id for. A text goes in as bytes or as a QString
 * and comes out as an optional event; an empty optional means the message was dropped. The event
 * is a variant, so the tests read its fields with std::get once they know that decoding succeeded.
 * The test functions share no state and can run in any order.
 */
#include "realtime/server_event.h"

#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

class TestServerEvent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesOrDrops_data();
    void decodesOrDrops();
    void numbersAndDefaults();
    void nestedObjectLists();
    void sessionIds_data();
    void sessionIds();
};

// Each row: a socket text and the wire type it decodes to, or "" when it must be dropped.
void TestServerEvent::decodesOrDrops_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("type");

    // Passing {} as the type gives an empty QString, the mark for a text that must be dropped.
    const auto row = [](const char* name, const char* text, const QString& type) {
        QTest::newRow(name) << QByteArray(text) << type;
    };
    row("not json", "hello", {});
    // Valid JSON is not enough: the top level has to be an object, even if the list holds a
    // well-formed event.
    row("array", R"([{"type":"content_delta"}])", {});
    row("type is a number", R"({"type":3,"sessionId":"s"})", {});
    row("no type", R"({"sessionId":"s"})", {});
    // A type the decoder does not know is still delivered under its own name, so the caller can
    // tell it from a malformed message.
    row("unknown type", R"({"type":"brand_new_thing","x":1})", u"brand_new_thing"_s);

    row("auth_ack", R"({"type":"auth_ack","tenantId":"t","principal":"p","sessionId":"s"})", u"auth_ack"_s);
    // The tenant is required, while the principal may be absent, as the auth_ack rows in
    // sessionIds_data show.
    row("auth_ack without tenant", R"({"type":"auth_ack","principal":"p"})", {});
    // Optional means that the member may be missing, not that it may have another type: a number
    // where a string belongs drops the whole message.
    row("auth_ack principal wrong type", R"({"type":"auth_ack","tenantId":"t","principal":1})", {});
    row("session_ready", R"({"type":"session_ready","sessionId":"s"})", u"session_ready"_s);
    // For a required member, null counts the same as missing.
    row("session_ready null id", R"({"type":"session_ready","sessionId":null})", {});
    // An empty string is a valid delta; the two rows below show that a missing or numeric one is
    // not.
    row("content_delta empty delta", R"({"type":"content_delta","sessionId":"s","delta":""})", u"content_delta"_s);
    row("content_delta without delta", R"({"type":"content_delta","sessionId":"s"})", {});
    row("content_delta numeric delta", R"({"type":"content_delta","sessionId":"s","delta":5})", {});
    row("thinking_delta", R"({"type":"thinking_delta","sessionId":"s","delta":"hm"})", u"thinking_delta"_s);
    row("verify_delta", R"({"type":"verify_delta","sessionId":"s","delta":"v"})", u"verify_delta"_s);
    row("verify_verdict", R"({"type":"verify_verdict","sessionId":"s","action":"pass"})", u"verify_verdict"_s);
    row("verify_verdict without action", R"({"type":"verify_verdict","sessionId":"s"})", {});
    row("answer_replace", R"({"type":"answer_replace","sessionId":"s"})", u"answer_replace"_s);
    row("message_stop", R"({"type":"message_stop","sessionId":"s"})", u"message_stop"_s);
    // Numbers in quotes are not converted, although a fraction such as 12.9 is accepted for this
    // member, as numbersAndDefaults shows.
    row("message_stop tokens as text", R"({"type":"message_stop","sessionId":"s","promptTokens":"12"})", {});
    row("error bare", R"({"type":"error"})", u"error"_s);
    // In an error, retryAfterMs, used and limit must be spelled as integers. The spelling counts
    // and not only the value: 1e3, 2.0 and -1E2 are whole numbers, and their rows are dropped all
    // the same.
    row("error retryAfterMs fraction", R"({"type":"error","retryAfterMs":1.5})", {});
    row("error retryAfterMs exponent", R"({"type":"error","retryAfterMs":1e3})", {});
    // The first "used" is part of the message string and has to be skipped; the member that drops
    // this row is the later 2.0, which has white space on both sides of its colon.
    row("error used zero fraction", R"({"type":"error","message":"a \"used\": 1","used" : 2.0 })", {});
    row("error limit negative exponent", R"({"type":"error","limit":-1E2})", {});
    // Only members at the top level are held to the integer rule, so 1.5 inside the message or
    // inside x does no harm, and a negative limit passes.
    row("error fraction in other members", R"({"type":"error","message":"used: 1.5","x":{"used":1.5},"limit":-7})", u"error"_s);
    row("error retryAfterMs integer", R"({"type":"error","retryAfterMs":1500,"used":3,"limit":5})", u"error"_s);
    row("error kind wrong type", R"({"type":"error","kind":false})", {});
    row("tool_call", R"({"type":"tool_call","sessionId":"s","toolUseId":"u","toolName":"grep"})", u"tool_call"_s);
    // The input may be left out, as in the row above, or be null, but a list in its place drops
    // the message.
    row("tool_call input not object", R"({"type":"tool_call","sessionId":"s","toolUseId":"u","toolName":"g","input":[1]})", {});
    row("tool_result minimal", R"({"type":"tool_result","sessionId":"s","toolUseId":"u"})", u"tool_result"_s);
    // The content has no fixed type; here it is a list that mixes a number and an object.
    row("tool_result content any", R"({"type":"tool_result","sessionId":"s","toolUseId":"u","content":[1,{"a":2}]})", u"tool_result"_s);
    row("tool_result isError string", R"({"type":"tool_result","sessionId":"s","toolUseId":"u","isError":"yes"})", {});
    row("permission_request", R"({"type":"permission_request","sessionId":"s","requestId":"r","toolName":"bash"})", u"permission_request"_s);
    row("permission_request no tool", R"({"type":"permission_request","sessionId":"s","requestId":"r"})", {});
    row("question_request", R"({"type":"question_request","sessionId":"s","requestId":"r"})", u"question_request"_s);
    // A missing list is fine, as the row above shows, but an object in its place is not.
    row("question_request questions not list", R"({"type":"question_request","sessionId":"s","requestId":"r","questions":{}})", {});
    row("todo_update", R"({"type":"todo_update","sessionId":"s","todos":[]})", u"todo_update"_s);
    // The integer rule of the error event does not extend to messageCount, so 3.7 decodes.
    row("session_resumed", R"({"type":"session_resumed","sessionId":"s","messageCount":3.7})", u"session_resumed"_s);
    row("session_resumed bad uuid", R"({"type":"session_resumed","sessionId":"s","deltaFromUuid":7})", {});
    // Tenant events belong to a row of a tenant and decode without a session id.
    row("tenant_event", R"({"type":"tenant_event","kind":"session_changed","tenantId":"t","rowId":"r","op":"UPDATE"})", u"tenant_event"_s);
    row("tenant_event no op", R"({"type":"tenant_event","kind":"k","tenantId":"t","rowId":"r"})", {});
    row("permission_resolved", R"({"type":"permission_resolved","sessionId":"s","requestId":"r","decision":"allow","source":"web"})", u"permission_resolved"_s);
    row("permission_resolved no source", R"({"type":"permission_resolved","sessionId":"s","requestId":"r","decision":"allow"})", {});
    row("mcp_status", R"({"type":"mcp_status","sessionId":"s","server":"fs","status":"up"})", u"mcp_status"_s);
    row("scheduled_task_completed", R"({"type":"scheduled_task_completed","taskId":"t","description":"d","status":"ok"})", u"scheduled_task_completed"_s);
    row("scheduled_task no task id", R"({"type":"scheduled_task_completed","description":"d","status":"ok"})", {});
    row("wechat_qrcode_ready", R"({"type":"wechat_qrcode_ready","qrcode":"q","qrcodeImgContent":"data"})", u"wechat_qrcode_ready"_s);
    row("wechat_connection_status", R"({"type":"wechat_connection_status","connected":false,"status":"scanning"})", u"wechat_connection_status"_s);
    row("wechat_connection_status connected string", R"({"type":"wechat_connection_status","connected":"no","status":"scanning"})", {});
    row("wechat_config", R"({"type":"wechat_config","botId":"b","allowlist":"","enabled":true,"ownerFromUserId":"o"})", u"wechat_config"_s);
    // There is no default for enabled, unlike isError of a tool result, which falls back to false.
    row("wechat_config enabled missing", R"({"type":"wechat_config","botId":"b","allowlist":"","ownerFromUserId":"o"})", {});
}

void TestServerEvent::decodesOrDrops()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, type);
    const std::optional<ServerEvent> event = decodeServerEvent(text);
    if (type.isEmpty()) {
        QVERIFY(!event.has_value());
        return;
    }
    QVERIFY(event.has_value());
    // Unknown types report the name from the text too, so brand_new_thing goes through the same
    // comparison as the known ones.
    QCOMPARE(serverEventType(*event), type);
    // The QString entry point reads the same text.
    QVERIFY(decodeServerEvent(QString::fromUtf8(text)).has_value());
}

// Checks the field values behind a successful decode. The QVERIFY ahead of each std::get ends the
// test on an empty optional, which must not be dereferenced, and std::get itself throws if the
// decoder chose another event type.
void TestServerEvent::numbersAndDefaults()
{
    auto stop = decodeServerEvent(
        R"({"type":"message_stop","sessionId":"s","stopReason":"end","promptTokens":12.9,"completionTokens":-3.9})"_ba);
    QVERIFY(stop);
    const auto& s = std::get<MessageStop>(*stop);
    // Fractions are cut toward zero and not rounded: 12.9 becomes 12, and -3.9 becomes -3 where
    // rounding down would give -4.
    QCOMPARE(s.promptTokens, std::optional<qint64>(12));
    QCOMPARE(s.completionTokens, std::optional<qint64>(-3));
    QCOMPARE(s.stopReason, std::optional<QString>(u"end"_s));

    auto huge = decodeServerEvent(R"({"type":"message_stop","sessionId":"s","promptTokens":1e300})"_ba);
    QVERIFY(huge);
    // A double of 1e300 does not fit into 64 bits, and C++ leaves a plain cast of it undefined, so
    // the expected result is the largest qint64.
    QCOMPARE(std::get<MessageStop>(*huge).promptTokens, std::optional<qint64>(std::numeric_limits<qint64>::max()));

    // An error may carry nothing but its type. The message then becomes an empty string, while
    // sessionId and code stay unset, so callers can tell an absent code from an empty one.
    auto error = decodeServerEvent(R"({"type":"error"})"_ba);
    QVERIFY(error);
    const auto& e = std::get<ErrorEvent>(*error);
    QCOMPARE(e.message, QString());
    QVERIFY(!e.sessionId);
    QVERIFY(!e.code);
    QVERIFY(!sessionIdOf(*error));

    // A null message reads like an absent one and does not drop the event, so the code beside it
    // still arrives.
    auto nullMessage = decodeServerEvent(R"({"type":"error","message":null,"code":"invalid_token"})"_ba);
    QVERIFY(nullMessage);
    QCOMPARE(std::get<ErrorEvent>(*nullMessage).message, QString());
    QCOMPARE(std::get<ErrorEvent>(*nullMessage).code, std::optional<QString>(u"invalid_token"_s));

    auto result = decodeServerEvent(R"({"type":"tool_result","sessionId":"s","toolUseId":"u"})"_ba);
    QVERIFY(result);
    const auto& r = std::get<ToolResult>(*result);
    // A tool result without isError counts as a success, while the three members checked below
    // stay unset.
    QCOMPARE(r.isError, false);
    QVERIFY(!r.description);
    QVERIFY(!r.toolName);
    QVERIFY(!r.visualPackage);

    auto verdict = decodeServerEvent(R"({"type":"verify_verdict","sessionId":"s","action":"revise"})"_ba);
    QVERIFY(verdict);
    // The deficiency is a plain string, not an optional, so an absent one is simply empty.
    QCOMPARE(std::get<VerifyVerdict>(*verdict).deficiency, QString());

    auto call = decodeServerEvent(
        R"({"type":"tool_call","sessionId":"s","toolUseId":"u","toolName":"grep","input":{"pattern":"x","n":2}})"_ba);
    QVERIFY(call);
    const auto& c = std::get<ToolCall>(*call);
    QCOMPARE(c.input.value(u"pattern"_s).toString(), u"x"_s);
    QCOMPARE(c.input.value(u"n"_s).toInt(), 2);
    auto bareCall = decodeServerEvent(
        R"({"type":"tool_call","sessionId":"s","toolUseId":"u","toolName":"grep","input":null})"_ba);
    QVERIFY(bareCall);
    // A null input gives an empty object, so code that looks up arguments needs no separate case
    // for it.
    QVERIFY(std::get<ToolCall>(*bareCall).input.isEmpty());
}

void TestServerEvent::nestedObjectLists()
{
    auto questions = decodeServerEvent(
        R"({"type":"question_request","sessionId":"s","requestId":"r","questions":[1,{"question":"Colour?","options":[{"label":"red"}],"multiSelect":true},"x",null]})"_ba);
    QVERIFY(questions);
    const auto& q = std::get<QuestionRequest>(*questions);
    // List entries that are not objects are skipped without dropping the event: 1, "x" and null
    // go, and one question of the four entries remains.
    QCOMPARE(q.questions.size(), 1);
    QCOMPARE(q.questions.first().value(u"question"_s).toString(), u"Colour?"_s);
    QCOMPARE(q.questions.first().value(u"multiSelect"_s).toBool(), true);

    auto none = decodeServerEvent(R"({"type":"question_request","sessionId":"s","requestId":"r"})"_ba);
    // An absent list gives an empty one, not a dropped event.
    QVERIFY(std::get<QuestionRequest>(*none).questions.isEmpty());

    auto todos = decodeServerEvent(
        R"({"type":"todo_update","sessionId":"s","todos":[{"content":"a","status":"in_progress","activeForm":"Doing a"},[],{"content":"b"}]})"_ba);
    QVERIFY(todos);
    const auto& t = std::get<TodoUpdate>(*todos);
    // The empty list in the middle is skipped, so the entry "b", third in the text, ends up at
    // index 1. It has no status or activeForm and is kept all the same.
    QCOMPARE(t.todos.size(), 2);
    QCOMPARE(t.todos.at(0).value(u"activeForm"_s).toString(), u"Doing a"_s);
    QCOMPARE(t.todos.at(1).value(u"content"_s).toString(), u"b"_s);
}

void TestServerEvent::sessionIds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("sessionId"); // "" means none
    QTest::newRow("delta") << R"({"type":"content_delta","sessionId":"s1","delta":"x"})"_ba << u"s1"_s;
    // The session id of an auth_ack is optional, so this row and the next cover both cases.
    QTest::newRow("auth_ack with id") << R"({"type":"auth_ack","tenantId":"t","sessionId":"s2"})"_ba << u"s2"_s;
    QTest::newRow("auth_ack without id") << R"({"type":"auth_ack","tenantId":"t"})"_ba << QString();
    QTest::newRow("error with id") << R"({"type":"error","sessionId":"s3"})"_ba << u"s3"_s;
    QTest::newRow("tenant without id")
        << R"({"type":"tenant_event","kind":"transcript_appended","tenantId":"t","rowId":"r","op":"INSERT"})"_ba
        << QString();
    QTest::newRow("scheduled with id")
        << R"({"type":"scheduled_task_completed","taskId":"t","description":"d","status":"ok","sessionId":"s4"})"_ba
        << u"s4"_s;
    // The text does carry a sessionId, but a wechat_config event does not expose it; the unknown
    // type below behaves the same way.
    QTest::newRow("wechat") << R"({"type":"wechat_config","botId":"b","allowlist":"","enabled":true,"ownerFromUserId":"o","sessionId":"x"})"_ba
                            << QString();
    QTest::newRow("unknown") << R"({"type":"later","sessionId":"x"})"_ba << QString();
}

void TestServerEvent::sessionIds()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, sessionId);
    const auto event = decodeServerEvent(text);
    QVERIFY(event);
    const std::optional<QString> id = sessionIdOf(*event);
    // An empty column stands for an unset optional, so an event that returned an empty string as
    // its id would fail here.
    if (sessionId.isEmpty())
        QVERIFY(!id);
    else
        QCOMPARE(id, std::optional<QString>(sessionId));
}

QTEST_GUILESS_MAIN(TestServerEvent)
#include "tst_server_event.moc"
