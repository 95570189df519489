#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace orvane {

// Server-to-client events of the realtime socket. Members the client validates but never reads
// are checked while decoding and not kept.

struct AuthAck {
    std::optional<QString> sessionId;
};

struct SessionReady {
    QString sessionId;
};

struct ContentDelta {
    QString sessionId;
    QString delta;
};

struct ThinkingDelta {
    QString sessionId;
    QString delta;
};

struct VerifyDelta {
    QString sessionId;
    QString delta;
};

struct VerifyVerdict {
    QString sessionId;
    QString action; ///< "pass" or "revise" are the ones the bubbles distinguish
    QString deficiency;
};

struct AnswerReplace {
    QString sessionId;
};

struct MessageStop {
    QString sessionId;
    std::optional<QString> stopReason; ///< "cancelled" closes the reply as cancelled
    std::optional<qint64> promptTokens;
    std::optional<qint64> completionTokens;
};

struct ErrorEvent {
    QString message;
    std::optional<QString> code; ///< "invalid_token" is handled by the transport
    std::optional<QString> sessionId;
};

struct ToolCall {
    QString sessionId;
    QString toolUseId;
    QString toolName;
    QVariantMap input;
};

struct ToolResult {
    QString sessionId;
    QString toolUseId;
    std::optional<QString> toolName;
    std::optional<QString> description;
    bool isError = false;
    std::optional<QString> visualPackage;
};

struct PermissionRequest {
    QString sessionId;
    QString requestId;
    QString toolName;
    QVariantMap input;
    std::optional<QString> agentId; ///< set when a sub-agent asks
};

struct QuestionRequest {
    QString sessionId;
    QString requestId;
    /// Question objects: "question", "header", "options" (objects with "label", "description"),
    /// "multiSelect".
    QList<QVariantMap> questions;
};

struct TodoUpdate {
    QString sessionId;
    /// To-do objects: "content", "status", "activeForm".
    QList<QVariantMap> todos;
};

struct SessionResumed {
    QString sessionId;
};

struct TenantEvent {
    QString kind; ///< "session_changed" or "transcript_appended"
    QString rowId;
    std::optional<QString> sessionId;
    QString op; ///< "INSERT", "UPDATE", "DELETE" for conversation rows
};

struct PermissionResolved {
    QString sessionId;
    QString requestId;
    QString decision;
    QString source;
};

struct McpStatusEvent {
    QString sessionId;
    QString server;
    QString status;
    std::optional<QString> error;
};

struct ScheduledTaskCompletedEvent {
    QString description;
    std::optional<QString> sessionId;
    QString status; ///< "ok" means success
    std::optional<QString> replyText;
};

struct WechatQrcodeReadyEvent {
    QString qrcodeImgContent;
};

struct WechatConnectionStatusEvent {
    QString status;
};

struct WechatConfigEvent {
    QString botId;
};

/// A well-formed event of a type this client does not know; every consumer ignores it.
struct UnknownServerEvent {
    QString type;
};

using ServerEvent = std::variant<AuthAck, SessionReady, ContentDelta, ThinkingDelta, VerifyDelta,
    VerifyVerdict, AnswerReplace, MessageStop, ErrorEvent, ToolCall, ToolResult, PermissionRequest,
    QuestionRequest, TodoUpdate, SessionResumed, TenantEvent, PermissionResolved, McpStatusEvent,
    ScheduledTaskCompletedEvent, WechatQrcodeReadyEvent, WechatConnectionStatusEvent,
    WechatConfigEvent, UnknownServerEvent>;

/// One text message of the socket as an event, or nothing when it is not JSON, not an object,
/// or any member fails its check. Malformed events are dropped without a log line.
[[nodiscard]] std::optional<ServerEvent> decodeServerEvent(const QByteArray& utf8Text);
[[nodiscard]] std::optional<ServerEvent> decodeServerEvent(const QString& text);

/// The event of a decoded JSON object, selected by its string member "type".
[[nodiscard]] std::optional<ServerEvent> serverEventFromJson(const QJsonObject& object);

/// The conversation an event belongs to; none for events that carry no session id.
[[nodiscard]] std::optional<QString> sessionIdOf(const ServerEvent& event);

/// The wire "type" of an event ("content_delta", …; an unknown event's own type).
[[nodiscard]] QString serverEventType(const ServerEvent& event);

} // namespace orvane

Q_DECLARE_METATYPE(orvane::ServerEvent)
