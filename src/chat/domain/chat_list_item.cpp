/*
 * Turns a flat message list into display rows, one turn at a time. groupForDisplay cuts the list
 * with turnEnd and lets appendTurnRows add the rows of each turn. A turn with a streaming message
 * keeps its order and groups neighbouring tool chips; a finished turn gathers its activity in one
 * row. User, thinking, answer, chip, chip thus gives four rows while streaming and three
 * afterwards.
 */
#include "chat/domain/chat_list_item.h"

#include <algorithm>

namespace orvane {

using namespace Qt::StringLiterals;

namespace {

// `messages` must not be empty, as front() and back() are read. A run from id a to id c with 3
// messages gets "r:a:c:3", so the key changes whenever the run grows.
QString groupKey(QLatin1StringView prefix, const std::vector<ChatMessagePtr>& messages)
{
    return prefix + messages.front()->id + u':' + messages.back()->id + u':'
        + QString::number(messages.size());
}

bool isWorking(const ChatMessage& m)
{
    return m.role == MessageRole::Thinking || m.role == MessageRole::Verify || isToolChip(m);
}

} // namespace

bool isToolChip(const ChatMessage& message)
{
    return message.role == MessageRole::Tool && message.toolName.has_value()
        && (!message.visualPackageJson || message.visualPackageJson->isEmpty());
}

ChatListItem ChatListItem::message(ChatMessagePtr message, bool expandedHint)
{
    // The key is built before the pointer is moved on the next line, which leaves `message` null.
    ChatListItem item(Kind::Message, u"m:"_s + message->id);
    item.m_message = std::move(message);
    item.m_expandedHint = expandedHint;
    return item;
}

ChatListItem ChatListItem::toolRun(std::vector<ChatMessagePtr> messages)
{
    ChatListItem item(Kind::ToolRun, groupKey("r:"_L1, messages));
    item.m_group = std::move(messages);
    return item;
}

ChatListItem ChatListItem::working(std::vector<ChatMessagePtr> messages)
{
    ChatListItem item(Kind::Working, groupKey("w:"_L1, messages));
    item.m_group = std::move(messages);
    return item;
}

bool ChatListItem::sameShape(const ChatListItem& other) const
{
    // Messages are compared by pointer, not content, so text changed in place within the same
    // record still counts as the same shape.
    return m_kind == other.m_kind && m_key == other.m_key
        && m_expandedHint == other.m_expandedHint && m_message == other.m_message
        && m_group == other.m_group;
}

int turnEnd(const std::vector<ChatMessagePtr>& messages, int begin)
{
    const int size = static_cast<int>(messages.size());
    // Starting one past `begin` makes every turn at least one message long, so the loop in
    // groupForDisplay always advances. It also lets a list that opens without a user message form
    // a turn of its own.
    int end = begin + 1;
    while (end < size && messages[end]->role != MessageRole::User)
        ++end;
    return end;
}

void appendTurnRows(const std::vector<ChatMessagePtr>& messages, int begin, int end,
    std::vector<ChatListItem>& rows)
{
    int i = begin;
    if (messages[i]->role == MessageRole::User)
        rows.push_back(ChatListItem::message(messages[i++]));

    // One streaming message is enough to keep the whole turn in its unfolded form.
    const bool streaming = std::any_of(messages.begin() + begin, messages.begin() + end,
        [](const ChatMessagePtr& m) { return m->streaming; });

    if (streaming) {
        while (i < end) {
            if (!isToolChip(*messages[i])) {
                const MessageRole role = messages[i]->role;
                rows.push_back(ChatListItem::message(
                    messages[i], role == MessageRole::Thinking || role == MessageRole::Verify));
                ++i;
                continue;
            }
            std::vector<ChatMessagePtr> run;
            // Only adjacent chips join a run; a message of another kind between two chips gives
            // two runs.
            while (i < end && isToolChip(*messages[i]))
                run.push_back(messages[i++]);
            rows.push_back(ChatListItem::toolRun(std::move(run)));
        }
        return;
    }

    // A finished turn folds all its activity into one row directly under the user message,
    // ahead of the answer, however the two were interleaved.
    std::vector<ChatMessagePtr> working;
    for (int j = i; j < end; ++j) {
        if (isWorking(*messages[j]))
            working.push_back(messages[j]);
    }
    if (!working.empty())
        rows.push_back(ChatListItem::working(std::move(working)));
    // Second pass over the same range with the opposite test, so each message lands in exactly one
    // row. Tool messages that are not chips get their own row here.
    for (int j = i; j < end; ++j) {
        if (!isWorking(*messages[j]))
            rows.push_back(ChatListItem::message(messages[j]));
    }
}

std::vector<ChatListItem> groupForDisplay(const std::vector<ChatMessagePtr>& messages)
{
    std::vector<ChatListItem> rows;
    const int size = static_cast<int>(messages.size());
    for (int begin = 0; begin < size;) {
        const int end = turnEnd(messages, begin);
        appendTurnRows(messages, begin, end, rows);
        begin = end;
    }
    return rows;
}

} // namespace orvane
