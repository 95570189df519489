#pragma once

#include "chat/domain/chat_message.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace orvane::bubbles {

/// A streak of calls of one tool shown as one chip: the streak's last call and its length.
struct ToolChip {
    ChatMessagePtr message;
    int count = 1;
};

/// Consecutive messages with equal tool names become one chip each.
[[nodiscard]] std::vector<ToolChip> groupSameTool(const std::vector<ChatMessagePtr>& messages);

/// What a running tool is doing, by the kind of tool.
enum class ToolDoingKind {
    Search,
    Fetch,
    Read,
    Edit,
    Bash,
    Grep,
    Glob,
    Generic
};

struct ToolDoing {
    ToolDoingKind kind;
    QString detail;
    friend bool operator==(const ToolDoing&, const ToolDoing&) = default;
};

/// The kind and detail of a tool call from its name and input; none when no input text tells
/// what it does. The detail is cut to 80 user-perceived characters followed by "…".
[[nodiscard]] std::optional<ToolDoing> formatToolDoing(const QString& toolName, const QVariantMap& input);

/// The line under a running tool ("Reading: /etc/hosts"); empty when there is none.
[[nodiscard]] QString toolDoingLine(const QString& toolName, const QVariantMap& input);

/// `text` cut to its first `limit` grapheme clusters followed by "…" when it has more.
[[nodiscard]] QString cutGraphemes(const QString& text, int limit);

/// How a group of tool calls stands: some still running, else some failed, else all done.
enum class ToolGroupState {
    Running,
    Errored,
    Done
};

[[nodiscard]] ToolGroupState toolGroupState(const std::vector<ChatMessagePtr>& messages);

/// "Tool: Bash ×4" for a run of one tool, "Tool · 4" for mixed tools; " · tried" is added when
/// a call failed and none still runs.
[[nodiscard]] QString toolGroupTitle(const std::vector<ChatMessagePtr>& messages);

/// "Reasoning  ·  Tool ×2  ·  Verified", with "  ·  tried" when a tool failed.
[[nodiscard]] QString workingSummary(const std::vector<ChatMessagePtr>& messages);

/// Whether any tool of a finished turn failed (the working fold's error mark).
[[nodiscard]] bool anyToolErrored(const std::vector<ChatMessagePtr>& messages);

/// One bubble inside an opened group: the message, its repeat count and its fold hint.
struct GroupEntry {
    ChatMessagePtr message;
    int count = 1;
    bool expandedHint = false;
};

/// The bubbles of an opened tool group: one per same-tool streak.
[[nodiscard]] std::vector<GroupEntry> toolGroupEntries(const std::vector<ChatMessagePtr>& messages);

/// The bubbles of an opened working fold, in order: reasoning and verification open, each
/// streak of tool chips grouped by tool.
[[nodiscard]] std::vector<GroupEntry> workingEntries(const std::vector<ChatMessagePtr>& messages);

} // namespace orvane::bubbles
