#pragma once

#include "chat/data/transcript_page.h"
#include "chat/domain/chat_message.h"
#include "chat/domain/message_list.h"

#include <optional>
#include <vector>

namespace orvane {

/// Turns transcript entries into the messages of a conversation.
class TranscriptMapper {
public:
    /// The messages of the entries, in order; entries without a message, of an unknown type or
    /// with empty text are skipped. Nothing when an entry cannot be mapped (a "tool" entry whose
    /// message is not an object).
    [[nodiscard]] static std::optional<std::vector<ChatMessage>> toMessages(
        const std::vector<TranscriptEntry>& entries);

    /// How many of the newest local messages a transcript delta is checked against.
    static constexpr int kRecentWindow = 12;

    /// The mapped messages of a transcript delta without those that already arrived live: a
    /// message whose role and text equal those of one of the last `kRecentWindow` messages
    /// of the conversation is dropped.
    [[nodiscard]] static std::vector<ChatMessage> withoutRecentDuplicates(
        std::vector<ChatMessage> mapped, const MessageList& conversation);
};

} // namespace orvane
