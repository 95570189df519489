#pragma once

#include <QString>

#include <optional>

namespace orvane {

/// Who a message of a conversation comes from, or what it shows.
enum class MessageRole {
    User,
    Assistant, ///< answer text
    Thinking, ///< model reasoning
    Verify, ///< output of the answer-verification pass
    Tool, ///< one tool invocation and its outcome
    System, ///< notices made by the client
};

inline constexpr int kMessageRoleCount = 6;

/// "user", "assistant", "thinking", "verify", "tool" or "system".
[[nodiscard]] QString messageRoleName(MessageRole role);
/// The role of one of those names; none for any other text.
[[nodiscard]] std::optional<MessageRole> messageRoleFromName(const QString& name);

} // namespace orvane
