/*
 * Stores a conversation's messages as shared records and keeps two tallies beside them: the splice
 * to report at the next notification and the number of streaming messages per role. The mutators
 * call `noteSplice` before they touch the vector, because the untouched suffix is worked out from
 * the size it still has. `takePendingChange` then folds the edits made since the last call into
 * one splice and starts over.
 */
#include "chat/domain/message_list.h"

#include <algorithm>

namespace orvane {

int MessageList::indexOfId(const QString& id) const
{
    for (int i = 0; i < size(); ++i) {
        if (m_items[i]->id == id)
            return i;
    }
    return -1;
}

int MessageList::lastStreaming(MessageRole role) const
{
    // The count spares the scan when no message of the role streams; otherwise the walk starts at
    // the end, so the newest match wins.
    if (m_streamingByRole[static_cast<size_t>(role)] == 0)
        return -1;
    for (int i = size() - 1; i >= 0; --i) {
        const ChatMessage& m = *m_items[i];
        if (m.role == role && m.streaming)
            return i;
    }
    return -1;
}

bool MessageList::hasStreaming() const
{
    return std::any_of(m_streamingByRole.begin(), m_streamingByRole.end(),
        [](int count) { return count > 0; });
}

void MessageList::append(ChatMessage message)
{
    noteSplice(size(), 0, 1);
    countStreaming(message, +1);
    m_items.push_back(std::make_shared<ChatMessage>(std::move(message)));
}

void MessageList::insert(int index, std::vector<ChatMessage> messages)
{
    // Returning before `noteSplice` keeps an empty insertion from marking the list dirty.
    if (messages.empty())
        return;
    noteSplice(index, 0, static_cast<int>(messages.size()));
    std::vector<ChatMessagePtr> records;
    records.reserve(messages.size());
    for (ChatMessage& m : messages) {
        countStreaming(m, +1);
        records.push_back(std::make_shared<ChatMessage>(std::move(m)));
    }
    m_items.insert(m_items.begin() + index, records.begin(), records.end());
}

void MessageList::removeAt(int index)
{
    noteSplice(index, 1, 0);
    countStreaming(*m_items[index], -1);
    m_items.erase(m_items.begin() + index);
}

void MessageList::truncate(int index)
{
    if (index >= size())
        return;
    noteSplice(index, size() - index, 0);
    for (int i = index; i < size(); ++i)
        countStreaming(*m_items[i], -1);
    m_items.erase(m_items.begin() + index, m_items.end());
}

void MessageList::replace(int index, ChatMessage message)
{
    noteSplice(index, 1, 1);
    countStreaming(*m_items[index], -1);
    countStreaming(message, +1);
    // A fresh record leaves the old one as it was for anyone still holding its pointer.
    m_items[index] = std::make_shared<ChatMessage>(std::move(message));
}

void MessageList::assign(std::vector<ChatMessage> messages)
{
    noteSplice(0, size(), static_cast<int>(messages.size()));
    m_streamingByRole.fill(0);
    m_items.clear();
    m_items.reserve(messages.size());
    for (ChatMessage& m : messages) {
        countStreaming(m, +1);
        m_items.push_back(std::make_shared<ChatMessage>(std::move(m)));
    }
}

MessagesChange MessageList::takePendingChange()
{
    if (!m_dirty)
        return { size(), 0, 0 };
    // With 10 messages, an update of index 9 and then an append give prefix 9, suffix 0 and size
    // 11, so the splice is { 9, 1, 2 }.
    const MessagesChange change { m_prefix, m_sizeBefore - m_prefix - m_suffix,
        size() - m_prefix - m_suffix };
    m_dirty = false;
    m_sizeBefore = size();
    return change;
}

void MessageList::noteSplice(int index, int removed, int inserted)
{
    Q_UNUSED(inserted);
    // The untouched prefix and suffix only ever shrink between notifications; what lies
    // between them is reported as replaced.
    const int suffix = size() - index - removed;
    if (!m_dirty) {
        m_dirty = true;
        m_sizeBefore = size();
        m_prefix = index;
        m_suffix = suffix;
        return;
    }
    // Each is a length measured from its own end of the list, so the smaller value stays valid
    // even though the size changed between edits.
    m_prefix = std::min(m_prefix, index);
    m_suffix = std::min(m_suffix, suffix);
}

void MessageList::countStreaming(const ChatMessage& message, int step)
{
    if (message.streaming)
        m_streamingByRole[static_cast<size_t>(message.role)] += step;
}

} // namespace orvane
