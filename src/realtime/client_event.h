#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

/// Members of one outgoing JSON object, in the order they are written.
using JsonMembers = std::vector<std::pair<QString, QVariant>>;

/// The attachment object of a user message: an image as standard Base64.
struct WireAttachment {
    QString mime;
    QString dataBase64;
};

// Client-to-server events. Optional members are left out entirely when absent.

struct AuthClientEvent {
    QString token;
};

struct StartSessionEvent {
    QString sessionId;
};

struct UserInputEvent {
    QString sessionId;
    QString text; ///< trimmed by the sender
    std::optional<QString> locale;
    QString messageId;
    std::vector<WireAttachment> attachments; ///< written only when not empty
};

struct EditUserMessageEvent {
    QString sessionId;
    QString targetId;
    QString newId;
    QString newText;
    std::optional<QString> locale;
};

struct CancelEvent {
    QString sessionId;
};

struct PermissionResponseEvent {
    QString sessionId;
    QString requestId;
    QString decision; ///< "allow" or "deny"
    std::optional<QString> persistAs; ///< "once", "session" or "always"
};

struct QuestionResponseEvent {
    QString sessionId;
    QString requestId;
    /// Question text → answer; empty when the questions were skipped.
    QMap<QString, QString> answers;
};

struct ResumeSessionEvent {
    QString sessionId;
    std::optional<QString> afterUuid;
};

struct WechatConnectInitEvent { };

struct WechatConfigUpdateEvent {
    std::optional<QString> botId;
    bool enabled = false;
};

using ClientEvent = std::variant<AuthClientEvent, StartSessionEvent, UserInputEvent,
    EditUserMessageEvent, CancelEvent, PermissionResponseEvent, QuestionResponseEvent,
    ResumeSessionEvent, WechatConnectInitEvent, WechatConfigUpdateEvent>;

/// The members of an event, "type" first, then the others in wire order.
[[nodiscard]] JsonMembers clientEventMembers(const ClientEvent& event);
/// The event as a JSON object (the object does not keep member order).
[[nodiscard]] QJsonObject toJson(const ClientEvent& event);
/// The event as the compact UTF-8 text of one socket message, members in wire order.
[[nodiscard]] QByteArray encodeClientEvent(const ClientEvent& event);

} // namespace orvane
