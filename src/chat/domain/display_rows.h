#pragma once

#include "chat/domain/chat_list_item.h"
#include "chat/domain/message_list.h"

#include <vector>

namespace orvane {

/// One step of a row update. Applied in order to the previous rows they yield the current ones:
/// `Removed` takes rows out at [first, first + count), `Inserted` puts the current rows
/// [first, first + count) in, `Changed` marks current rows whose content changed in place.
struct RowChange {
    enum class Kind {
        Removed,
        Inserted,
        Changed
    };
    Kind kind;
    int first;
    int count;
    friend bool operator==(const RowChange&, const RowChange&) = default;
};
using RowChanges = std::vector<RowChange>;

/// The display rows of a conversation, kept equal to `groupForDisplay` over the whole message
/// list while recomputing only the turns a change can reach. Rows are kept per turn (a turn
/// starts at a user message), so a streamed delta regroups the last turn only, whatever the
/// length of the conversation.
class DisplayRows {
public:
    [[nodiscard]] const std::vector<ChatListItem>& rows() const { return m_rows; }

    /// Brings the rows up to date with `messages` after `change` and says which rows moved or
    /// changed. Rows whose key is unchanged stay rows (reported as changed when their content
    /// did); rows whose key changed are removed and inserted.
    RowChanges apply(const std::vector<ChatMessagePtr>& messages, const MessagesChange& change);

private:
    struct Turn {
        int messageStart;
        int rowStart;
    };

    [[nodiscard]] int turnContaining(int messageIndex) const;
    [[nodiscard]] int rowStartOf(int turn) const;

    std::vector<ChatListItem> m_rows;
    std::vector<Turn> m_turns; ///< in order; a turn's rows end where the next turn's begin
};

} // namespace orvane
