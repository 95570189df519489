#pragma once

#include "chat/domain/image_attachment.h"
#include "chat/domain/message_role.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace orvane {

/// The named options of a new message, in the order of their names. Every member has a
/// default initializer so designated initializers may name any subset.
struct ChatMessageOptions {
    std::optional<QDateTime> createdAt {};
    std::optional<ImageAttachment> image {};
    bool streaming = false;
    QString text {};
    bool toolCompleted = false;
    bool toolErrored = false;
    std::optional<QVariantMap> toolInput {};
    std::optional<QString> toolName {};
    std::optional<QString> toolUseId {};
    std::optional<QString> visualPackageJson {};
};

/// One entry of a conversation's message list. The engine changes text, streaming state,
/// timestamps, token counts, the cancelled mark, the verify fields and (on an edit) id and text
/// in place through the list that holds it; a tool message is replaced by a new record when its
/// result arrives.
struct ChatMessage {
    ChatMessage(QString id, MessageRole role, ChatMessageOptions options = {});

    QString id;
    MessageRole role;
    QString text;
    bool streaming = false;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> startedAt; ///< now when created streaming
    std::optional<QDateTime> finishedAt;
    std::optional<qint64> promptTokens;
    std::optional<qint64> completionTokens;
    std::optional<QString> toolUseId;
    std::optional<QString> toolName;
    std::optional<QVariantMap> toolInput;
    bool toolCompleted = false;
    bool toolErrored = false;
    bool cancelled = false;
    std::optional<QString> visualPackageJson;
    std::optional<ImageAttachment> image;
    std::optional<QString> verifyAction;
    std::optional<QString> verifyDeficiency;

    /// Ends streaming now: not streaming, `finishedAt` = now.
    void finalize();
};

/// Messages are shared between the list that owns them and the display rows that show them.
using ChatMessagePtr = std::shared_ptr<const ChatMessage>;

} // namespace orvane
