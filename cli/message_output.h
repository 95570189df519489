#pragma once

#include <QString>

namespace orvane {
class MessageList;
}

namespace orvane::cli {

/// Writes a conversation's messages to standard output: a labelled line each, or with `json`
/// one compact object each.
void printMessages(const MessageList& list, bool json);
/// The messages as one Markdown document: each user and assistant message under a heading of
/// its own, reasoning, tool calls, verification and notices as quoted blocks.
[[nodiscard]] QString messagesAsMarkdown(const MessageList& list);

} // namespace orvane::cli
