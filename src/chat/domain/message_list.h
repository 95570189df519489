#pragma once

#include "chat/domain/chat_message.h"

#include <array>
#include <utility>
#include <vector>

namespace orvane {

/// What changed in a message list since the last notification, as one splice: the first
/// `first` messages are untouched, the `removed` messages after them were replaced by the
/// `inserted` messages now at [first, first + inserted), and everything after is the same
/// records as before. An empty splice (nothing removed or inserted) is a notification
/// without a change.
struct MessagesChange {
    int first = 0;
    int removed = 0;
    int inserted = 0;

    [[nodiscard]] bool isEmpty() const { return removed == 0 && inserted == 0; }
    friend bool operator==(const MessagesChange&, const MessagesChange&) = default;
};

/// The ordered messages of one conversation. Every change goes through this class, which
/// accumulates the splice that the next notification reports (so the display rows recompute
/// only what a change can reach) and counts the streaming messages of each role (so looking
/// for the last streaming message of a role costs nothing in a long idle conversation).
class MessageList {
public:
    [[nodiscard]] int size() const { return static_cast<int>(m_items.size()); }
    [[nodiscard]] bool isEmpty() const { return m_items.empty(); }
    [[nodiscard]] const ChatMessage& at(int index) const { return *m_items[index]; }
    [[nodiscard]] const ChatMessagePtr& pointerAt(int index) const { return m_items[index]; }
    [[nodiscard]] const std::vector<ChatMessagePtr>& items() const { return m_items; }
    /// The newest message, or null when the list is empty.
    [[nodiscard]] const ChatMessage* newest() const
    {
        return m_items.empty() ? nullptr : m_items.back().get();
    }
    /// Index of the first message with that id, or -1.
    [[nodiscard]] int indexOfId(const QString& id) const;

    /// Index of the newest streaming message of the role, or -1.
    [[nodiscard]] int lastStreaming(MessageRole role) const;
    [[nodiscard]] bool hasStreaming() const;

    void append(ChatMessage message);
    void insert(int index, std::vector<ChatMessage> messages);
    void removeAt(int index);
    /// Removes every message from `index` to the end.
    void truncate(int index);
    /// Puts a new record at the position of the old one.
    void replace(int index, ChatMessage message);
    void assign(std::vector<ChatMessage> messages);
    void clear() { assign({}); }

    /// Changes one message in place.
    template <typename Change>
    void update(int index, Change&& change)
    {
        noteSplice(index, 1, 1);
        // The list created every record it holds as a mutable object, so writing through the
        // shared const pointer is sound; readers never see a record change behind the list.
        auto& message = const_cast<ChatMessage&>(*m_items[index]);
        countStreaming(message, -1);
        std::forward<Change>(change)(message);
        countStreaming(message, +1);
    }

    [[nodiscard]] bool hasPendingChange() const { return m_dirty; }
    /// The splice accumulated since the last call, which starts a new one.
    MessagesChange takePendingChange();

private:
    void noteSplice(int index, int removed, int inserted);
    void countStreaming(const ChatMessage& message, int step);

    std::vector<ChatMessagePtr> m_items;
    std::array<int, kMessageRoleCount> m_streamingByRole {};
    bool m_dirty = false;
    int m_prefix = 0; ///< messages untouched at the start since the last notification
    int m_suffix = 0; ///< messages untouched at the end
    int m_sizeBefore = 0; ///< the size at the last notification
};

} // namespace orvane
