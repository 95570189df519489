#pragma once

#include "chat/domain/chat_message.h"

#include <QString>

#include <vector>

namespace orvane {

/// A tool message shown as a chip: it names its tool and carries no visual package (a message
/// with a visual package is shown as its own row).
[[nodiscard]] bool isToolChip(const ChatMessage& message);

/// One row of a conversation's message list: a single message, a run of tool chips of a
/// streaming turn, or the folded activity ("working") of a finished turn.
class ChatListItem {
public:
    enum class Kind {
        Message,
        ToolRun,
        Working
    };

    [[nodiscard]] static ChatListItem message(ChatMessagePtr message, bool expandedHint = false);
    [[nodiscard]] static ChatListItem toolRun(std::vector<ChatMessagePtr> messages);
    [[nodiscard]] static ChatListItem working(std::vector<ChatMessagePtr> messages);

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The message of a message row; null for the other kinds.
    [[nodiscard]] const ChatMessagePtr& messagePtr() const { return m_message; }
    /// The messages of a tool-run or working row; empty for a message row.
    [[nodiscard]] const std::vector<ChatMessagePtr>& group() const { return m_group; }
    /// Stable identity of the row: "m:" + id, "r:" or "w:" + first id + ":" + last id + ":" + count.
    [[nodiscard]] const QString& key() const { return m_key; }
    /// Whether a message row's fold starts open (reasoning and verification).
    [[nodiscard]] bool expandedHint() const { return m_expandedHint; }
    /// True for tool-run rows: a streaming group of tool chips starts open.
    [[nodiscard]] bool initiallyExpanded() const { return m_kind == Kind::ToolRun; }

    /// Same kind, key, hint and the same message records.
    [[nodiscard]] bool sameShape(const ChatListItem& other) const;

private:
    ChatListItem(Kind kind, QString key)
        : m_kind(kind)
        , m_key(std::move(key))
    {
    }

    Kind m_kind;
    QString m_key;
    ChatMessagePtr m_message;
    std::vector<ChatMessagePtr> m_group;
    bool m_expandedHint = false;
};

/// Groups the turns of a message list into rows: the pure form, computed over the whole list.
[[nodiscard]] std::vector<ChatListItem> groupForDisplay(const std::vector<ChatMessagePtr>& messages);

/// The end (exclusive) of the turn that starts at `begin`: the next user message after it.
[[nodiscard]] int turnEnd(const std::vector<ChatMessagePtr>& messages, int begin);
/// Appends the rows of the turn [begin, end) to `rows`.
void appendTurnRows(const std::vector<ChatMessagePtr>& messages, int begin, int end,
    std::vector<ChatListItem>& rows);

} // namespace orvane
