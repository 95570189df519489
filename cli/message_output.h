#pragma once

namespace orvane {
class MessageList;
}

namespace orvane::cli {

/// Writes a conversation's messages to standard output: a labelled line each, or with `json`
/// one compact object each.
void printMessages(const MessageList& list, bool json);

} // namespace orvane::cli
