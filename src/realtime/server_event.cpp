/*
 * Turns one text message of the socket into a typed event record. The text is parsed as JSON, its
 * "type" string is looked up in a table, and the matching decoder reads the members through a
 * JsonMemberReader, giving a record only if the reader saw no failure. Error events get one more
 * check against the raw text, because parsing loses how a number was written. The table and the
 * ServerEvent variant must keep the same order, since the type name of a decoded event is found by
 * its variant index.
 */
#include "realtime/server_event.h"

#include "realtime/json_member_reader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace orvane {

namespace {

using namespace Qt::StringLiterals;

using Decoded = std::optional<ServerEvent>;

// Call this after the last read, because a failure in any earlier read must drop the whole event.
// The type of the record picks the variant alternative.
template <typename Record>
Decoded keepIf(const JsonMemberReader& reader, Record&& record)
{
    if (!reader.ok())
        return std::nullopt;
    return ServerEvent(std::forward<Record>(record));
}

// Reads whose result is cast to void still count: a missing tenantId or a numeric principal drops
// the event, though neither value is kept.
Decoded authAck(const QJsonObject& o)
{
    JsonMemberReader r(o);
    (void)r.requiredString("tenantId"_L1);
    (void)r.optionalString("principal"_L1);
    AuthAck e { r.optionalString("sessionId"_L1) };
    return keepIf(r, std::move(e));
}

Decoded sessionReady(const QJsonObject& o)
{
    JsonMemberReader r(o);
    SessionReady e { r.requiredString("sessionId"_L1) };
    return keepIf(r, std::move(e));
}

// One decoder for the records that hold just a session id and a piece of text. They stay separate
// types so that the variant index still tells which kind arrived. An empty delta string is
// accepted.
template <typename Delta>
Decoded delta(const QJsonObject& o)
{
    JsonMemberReader r(o);
    Delta e;
    e.sessionId = r.requiredString("sessionId"_L1);
    e.delta = r.requiredString("delta"_L1);
    return keepIf(r, std::move(e));
}

Decoded verifyVerdict(const QJsonObject& o)
{
    JsonMemberReader r(o);
    VerifyVerdict e;
    e.sessionId = r.requiredString("sessionId"_L1);
    e.action = r.requiredString("action"_L1);
    // An absent or null deficiency becomes an empty string, while a non-string one drops the
    // event.
    e.deficiency = r.stringOr("deficiency"_L1, QString());
    return keepIf(r, std::move(e));
}

Decoded answerReplace(const QJsonObject& o)
{
    JsonMemberReader r(o);
    AnswerReplace e { r.requiredString("sessionId"_L1) };
    return keepIf(r, std::move(e));
}

Decoded messageStop(const QJsonObject& o)
{
    JsonMemberReader r(o);
    MessageStop e;
    e.sessionId = r.requiredString("sessionId"_L1);
    e.stopReason = r.optionalString("stopReason"_L1);
    // Token counts accept a fraction and truncate it, so 12.7 is kept as 12 instead of dropping
    // the event.
    e.promptTokens = r.optionalNumber("promptTokens"_L1);
    e.completionTokens = r.optionalNumber("completionTokens"_L1);
    return keepIf(r, std::move(e));
}

// No member is required here, so an object holding nothing but its type still decodes, with an
// empty message. A member that is present must still have the right type. The three integer
// members are checked again by `decodeServerEvent` against the text.
Decoded error(const QJsonObject& o)
{
    JsonMemberReader r(o);
    ErrorEvent e;
    e.message = r.stringOr("message"_L1, QString());
    e.code = r.optionalString("code"_L1);
    e.sessionId = r.optionalString("sessionId"_L1);
    (void)r.optionalString("kind"_L1);
    (void)r.optionalInt("retryAfterMs"_L1);
    (void)r.optionalInt("used"_L1);
    (void)r.optionalInt("limit"_L1);
    (void)r.optionalString("resetAt"_L1);
    return keepIf(r, std::move(e));
}

Decoded toolCall(const QJsonObject& o)
{
    JsonMemberReader r(o);
    ToolCall e;
    e.sessionId = r.requiredString("sessionId"_L1);
    e.toolUseId = r.requiredString("toolUseId"_L1);
    e.toolName = r.requiredString("toolName"_L1);
    // Absent or null input gives an empty map; an array or a string drops the event.
    e.input = r.objectOrEmpty("input"_L1);
    return keepIf(r, std::move(e));
}

Decoded toolResult(const QJsonObject& o)
{
    JsonMemberReader r(o);
    ToolResult e;
    e.sessionId = r.requiredString("sessionId"_L1);
    e.toolUseId = r.requiredString("toolUseId"_L1);
    e.toolName = r.optionalString("toolName"_L1);
    e.description = r.optionalString("description"_L1);
    // Absent means no error, but a string such as "true" is not a JSON bool and drops the event.
    e.isError = r.boolOr("isError"_L1, false);
    e.visualPackage = r.optionalString("visualPackage"_L1);
    return keepIf(r, std::move(e));
}

Decoded permissionRequest(const QJsonObject& o)
{
    JsonMemberReader r(o);
    PermissionRequest e;
    e.sessionId = r.requiredString("sessionId"_L1);
    e.requestId = r.requiredString("requestId"_L1);
    e.toolName = r.requiredString("toolName"_L1);
    e.input = r.objectOrEmpty("input"_L1);
    e.agentId = r.optionalString("agentId"_L1);
    return keepIf(r, std::move(e));
}

Decoded questionRequest(const QJsonObject& o)
{
    JsonMemberReader r(o);
    QuestionRequest e;
    e.sessionId = r.requiredString("sessionId"_L1);
    e.requestId = r.requiredString("requestId"_L1);
    // A missing list gives a request with no questions rather than a dropped event, and entries
    // that are not objects are skipped.
    e.questions = r.objectList("questions"_L1);
    return keepIf(r, std::move(e));
}

Decoded todoUpdate(const QJsonObject& o)
{
    JsonMemberReader r(o);
    TodoUpdate e;
    e.sessionId = r.requiredString("sessionId"_L1);
    e.todos = r.objectList("todos"_L1);
    return keepIf(r, std::move(e));
}

Decoded sessionResumed(const QJsonObject& o)
{
    JsonMemberReader r(o);
    // The order of reads does not affect the outcome: a bad messageCount below still rejects the
    // record built here.
    SessionResumed e { r.requiredString("sessionId"_L1) };
    (void)r.optionalNumber("messageCount"_L1);
    (void)r.optionalString("deltaFromUuid"_L1);
    return keepIf(r, std::move(e));
}

Decoded tenantEvent(const QJsonObject& o)
{
    JsonMemberReader r(o);
    TenantEvent e;
    // This "kind" is a member of its own, separate from the "type" that selected the decoder.
    e.kind = r.requiredString("kind"_L1);
    (void)r.requiredString("tenantId"_L1);
    e.rowId = r.requiredString("rowId"_L1);
    e.sessionId = r.optionalString("sessionId"_L1);
    e.op = r.requiredString("op"_L1);
    return keepIf(r, std::move(e));
}

Decoded permissionResolved(const QJsonObject& o)
{
    JsonMemberReader r(o);
    PermissionResolved e;
    e.sessionId = r.requiredString("sessionId"_L1);
    e.requestId = r.requiredString("requestId"_L1);
    e.decision = r.requiredString("decision"_L1);
    e.source = r.requiredString("source"_L1);
    return keepIf(r, std::move(e));
}

Decoded mcpStatus(const QJsonObject& o)
{
    JsonMemberReader r(o);
    McpStatusEvent e;
    e.sessionId = r.requiredString("sessionId"_L1);
    e.server = r.requiredString("server"_L1);
    e.status = r.requiredString("status"_L1);
    e.error = r.optionalString("error"_L1);
    return keepIf(r, std::move(e));
}

// A task may finish without a conversation or a reply, so those two are optional, while taskId
// must be a string even though it is not kept.
Decoded scheduledTaskCompleted(const QJsonObject& o)
{
    JsonMemberReader r(o);
    ScheduledTaskCompletedEvent e;
    (void)r.requiredString("taskId"_L1);
    e.description = r.requiredString("description"_L1);
    e.sessionId = r.optionalString("sessionId"_L1);
    e.status = r.requiredString("status"_L1);
    e.replyText = r.optionalString("replyText"_L1);
    return keepIf(r, std::move(e));
}

Decoded wechatQrcodeReady(const QJsonObject& o)
{
    JsonMemberReader r(o);
    (void)r.requiredString("qrcode"_L1);
    // The record keeps only the image content, but an event without the "qrcode" string is still
    // dropped.
    WechatQrcodeReadyEvent e { r.requiredString("qrcodeImgContent"_L1) };
    return keepIf(r, std::move(e));
}

Decoded wechatConnectionStatus(const QJsonObject& o)
{
    JsonMemberReader r(o);
    (void)r.requiredBool("connected"_L1);
    // The status text is what the record carries; "connected" only has to be a bool, and false
    // passes as well as true.
    WechatConnectionStatusEvent e { r.requiredString("status"_L1) };
    return keepIf(r, std::move(e));
}

Decoded wechatConfig(const QJsonObject& o)
{
    JsonMemberReader r(o);
    WechatConfigEvent e { r.requiredString("botId"_L1) };
    (void)r.requiredString("allowlist"_L1);
    (void)r.requiredBool("enabled"_L1);
    (void)r.requiredString("ownerFromUserId"_L1);
    return keepIf(r, std::move(e));
}

// Pairs a wire name with its decoder. Plain function pointers let the table be a compile-time
// constant, which the size check below relies on.
struct EventType {
    QLatin1StringView type;
    Decoded (*decode)(const QJsonObject&);
};

// Compared in this order; the first match decodes.
constexpr std::array kEventTypes {
    EventType { "auth_ack"_L1, &authAck },
    EventType { "session_ready"_L1, &sessionReady },
    EventType { "content_delta"_L1, &delta<ContentDelta> },
    EventType { "thinking_delta"_L1, &delta<ThinkingDelta> },
    EventType { "verify_delta"_L1, &delta<VerifyDelta> },
    EventType { "verify_verdict"_L1, &verifyVerdict },
    EventType { "answer_replace"_L1, &answerReplace },
    EventType { "message_stop"_L1, &messageStop },
    EventType { "error"_L1, &error },
    EventType { "tool_call"_L1, &toolCall },
    EventType { "tool_result"_L1, &toolResult },
    EventType { "permission_request"_L1, &permissionRequest },
    EventType { "question_request"_L1, &questionRequest },
    EventType { "todo_update"_L1, &todoUpdate },
    EventType { "session_resumed"_L1, &sessionResumed },
    EventType { "tenant_event"_L1, &tenantEvent },
    EventType { "permission_resolved"_L1, &permissionResolved },
    EventType { "mcp_status"_L1, &mcpStatus },
    EventType { "scheduled_task_completed"_L1, &scheduledTaskCompleted },
    EventType { "wechat_qrcode_ready"_L1, &wechatQrcodeReady },
    EventType { "wechat_connection_status"_L1, &wechatConnectionStatus },
    EventType { "wechat_config"_L1, &wechatConfig },
};

// The JSON parser keeps no trace of how a number was written ("1.0" and "1e3" arrive as
// integers), so the int members of an event are checked against the text itself. The text
// has already been parsed, so it is well-formed and a shallow scan is enough.
bool intMembersWrittenAsIntegers(
    QByteArrayView json, std::initializer_list<QLatin1StringView> keys)
{
    const qsizetype n = json.size();
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const auto skipSpace = [&](qsizetype i) {
        while (i < n && isSpace(json[i]))
            ++i;
        return i;
    };
    // Members of the event object itself sit at depth 1; the same key inside a nested object or
    // array is deeper and is ignored.
    int depth = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = json[i];
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '"') {
            const qsizetype start = ++i;
            // A backslash skips the character after it too, so an escaped quote does not end the
            // string. Consuming strings whole also keeps braces inside them out of the depth
            // count.
            while (i < n && json[i] != '"')
                i += json[i] == '\\' ? 2 : 1;
            const QByteArrayView name = json.sliced(start, i - start);
            qsizetype next = skipSpace(i + 1);
            // Without a colon after it the string is a value, not a key. The index rests on the
            // closing quote, so the loop goes on right behind it.
            if (depth != 1 || next >= n || json[next] != ':')
                continue;
            const bool watched = std::any_of(keys.begin(), keys.end(),
                [&](QLatin1StringView key) { return name == QByteArrayView(key); });
            if (!watched)
                continue;
            next = skipSpace(next + 1);
            qsizetype end = next;
            // A number has no delimiter of its own, so it runs up to a comma, a closing brace or
            // whitespace.
            while (end < n && json[end] != ',' && json[end] != '}' && !isSpace(json[end]))
                ++end;
            const QByteArrayView value = json.sliced(next, end - next);
            const bool isNumber
                = !value.isEmpty() && (value[0] == '-' || (value[0] >= '0' && value[0] <= '9'));
            // For {"used":1.0} the token is 1.0 and its dot rejects the text; 1e3 is rejected for
            // its exponent, and 1000 passes.
            if (isNumber && (value.contains('.') || value.contains('e') || value.contains('E')))
                return false;
            // Stepping back by one lets the loop see the delimiter itself, so a closing brace
            // still lowers the depth.
            i = end - 1;
        }
    }
    return true;
}

// The extra alternative is UnknownServerEvent, which has no table row and must stay last. Only the
// count is checked here: swapping two rows would still compile but make `serverEventType` return
// the wrong name, so add a record at the same position in both lists.
static_assert(std::variant_size_v<ServerEvent> == kEventTypes.size() + 1,
    "every known record has its type, in the order of the variant");

// Chooses at compile time by the shape of the record: an optional session id is passed on as it
// is, a plain string is wrapped, and a record without that member gives nothing.
template <typename T>
std::optional<QString> optionalSessionId(const T& record)
{
    if constexpr (requires { record.sessionId.has_value(); })
        return record.sessionId;
    else if constexpr (requires { QString(record.sessionId); })
        return record.sessionId;
    else
        return std::nullopt;
}

} // namespace

// Nothing is returned when "type" is missing or not a string, or when the decoder rejects a
// member. An unlisted type is not a failure: it comes back as UnknownServerEvent with its name.
std::optional<ServerEvent> serverEventFromJson(const QJsonObject& object)
{
    const QJsonValue typeValue = object.value("type"_L1);
    if (!typeValue.isString())
        return std::nullopt;
    const QString type = typeValue.toString();
    for (const EventType& known : kEventTypes) {
        if (type == known.type)
            return known.decode(object);
    }
    return ServerEvent(UnknownServerEvent { type });
}

std::optional<ServerEvent> decodeServerEvent(const QByteArray& utf8Text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(utf8Text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // The temporary object lives until this call returns, which is long enough because the records
    // own their values and keep no reference to it.
    std::optional<ServerEvent> event = serverEventFromJson(document.object());
    // Only the error decoder reads members with `optionalInt`, so the other events skip the scan.
    // With "limit": 5.0 the reader sees the integer 5 and accepts it, and the scan then drops the
    // event.
    if (event && std::holds_alternative<ErrorEvent>(*event)
        && !intMembersWrittenAsIntegers(utf8Text, { "retryAfterMs"_L1, "used"_L1, "limit"_L1 }))
        return std::nullopt;
    return event;
}

// Goes through UTF-8 so that the parser and the text scan work on the same bytes.
std::optional<ServerEvent> decodeServerEvent(const QString& text)
{
    return decodeServerEvent(text.toUtf8());
}

std::optional<QString> sessionIdOf(const ServerEvent& event)
{
    return std::visit([](const auto& record) { return optionalSessionId(record); }, event);
}

QString serverEventType(const ServerEvent& event)
{
    // This must come first, because the index of an unknown event lies one past the end of the
    // table. For known records the index is the row: ContentDelta is 2, which is "content_delta".
    if (const auto* unknown = std::get_if<UnknownServerEvent>(&event))
        return unknown->type;
    // The variant lists the known records in the order of the type table.
    return QString(kEventTypes.at(event.index()).type);
}

} // namespace orvane
