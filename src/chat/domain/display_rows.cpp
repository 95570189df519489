#include "chat/domain/display_rows.h"

#include <algorithm>

namespace orvane {

namespace {

// Whether a row kept under the same key must be reported as changed: its records differ, or
// one of them was touched by the change.
bool contentChanged(const ChatListItem& before, const ChatListItem& after,
    const std::vector<const ChatMessage*>& touched)
{
    if (!before.sameShape(after))
        return true;
    const auto isTouched = [&](const ChatMessagePtr& m) {
        return std::binary_search(touched.begin(), touched.end(), m.get());
    };
    if (after.kind() == ChatListItem::Kind::Message)
        return isTouched(after.messagePtr());
    return std::any_of(after.group().begin(), after.group().end(), isTouched);
}

void addChanged(RowChanges& changes, int row)
{
    if (!changes.empty()) {
        RowChange& last = changes.back();
        if (last.kind == RowChange::Kind::Changed && last.first + last.count == row) {
            ++last.count;
            return;
        }
    }
    changes.push_back({ RowChange::Kind::Changed, row, 1 });
}

} // namespace

int DisplayRows::turnContaining(int messageIndex) const
{
    const auto after = std::upper_bound(m_turns.begin(), m_turns.end(), messageIndex,
        [](int index, const Turn& turn) { return index < turn.messageStart; });
    return static_cast<int>(after - m_turns.begin()) - 1;
}

int DisplayRows::rowStartOf(int turn) const
{
    return turn < static_cast<int>(m_turns.size()) ? m_turns[turn].rowStart
                                                   : static_cast<int>(m_rows.size());
}

RowChanges DisplayRows::apply(
    const std::vector<ChatMessagePtr>& messages, const MessagesChange& change)
{
    if (change.isEmpty())
        return {};

    const int turnCount = static_cast<int>(m_turns.size());
    const int shift = change.inserted - change.removed;
    const int oldSize = static_cast<int>(messages.size()) - shift;

    // The first turn to regroup is the one holding the message before the change: a change
    // that starts exactly at a turn's user message can merge that turn into the previous one.
    int firstTurn = 0;
    if (turnCount > 0)
        firstTurn = std::max(0, turnContaining(std::clamp(change.first - 1, 0, oldSize - 1)));
    const int regionStart = turnCount > 0 ? m_turns[firstTurn].messageStart : 0;

    // Turns that start with a user message after the changed messages are untouched.
    const int changeEnd = change.first + change.removed;
    int endTurn = firstTurn + 1;
    while (endTurn < turnCount && m_turns[endTurn].messageStart < changeEnd)
        ++endTurn;
    endTurn = std::min(endTurn, turnCount);
    const int oldRegionEnd = endTurn < turnCount ? m_turns[endTurn].messageStart : oldSize;
    const int newRegionEnd = oldRegionEnd + shift;

    // Regroup the region.
    std::vector<ChatListItem> fresh;
    std::vector<Turn> freshTurns;
    for (int begin = regionStart; begin < newRegionEnd;) {
        const int end = std::min(turnEnd(messages, begin), newRegionEnd);
        freshTurns.push_back({ begin, static_cast<int>(fresh.size()) });
        appendTurnRows(messages, begin, end, fresh);
        begin = end;
    }

    const int rowStart = rowStartOf(firstTurn);
    const int oldRowEnd = rowStartOf(endTurn);
    const int oldCount = oldRowEnd - rowStart;
    const int newCount = static_cast<int>(fresh.size());

    std::vector<const ChatMessage*> touched;
    touched.reserve(change.inserted);
    for (int i = change.first; i < change.first + change.inserted; ++i)
        touched.push_back(messages[i].get());
    std::sort(touched.begin(), touched.end());

    // Rows keep their identity by key: a common head and tail of the region stay (changed or
    // not); what lies between is removed and inserted.
    int head = 0;
    while (head < oldCount && head < newCount && m_rows[rowStart + head].key() == fresh[head].key())
        ++head;
    int tail = 0;
    while (tail < oldCount - head && tail < newCount - head
        && m_rows[oldRowEnd - 1 - tail].key() == fresh[newCount - 1 - tail].key())
        ++tail;

    RowChanges changes;
    const int removed = oldCount - head - tail;
    const int inserted = newCount - head - tail;
    if (removed > 0)
        changes.push_back({ RowChange::Kind::Removed, rowStart + head, removed });
    if (inserted > 0)
        changes.push_back({ RowChange::Kind::Inserted, rowStart + head, inserted });
    for (int i = 0; i < head; ++i) {
        if (contentChanged(m_rows[rowStart + i], fresh[i], touched))
            addChanged(changes, rowStart + i);
    }
    for (int i = 0; i < tail; ++i) {
        const int at = newCount - tail + i;
        if (contentChanged(m_rows[oldRowEnd - tail + i], fresh[at], touched))
            addChanged(changes, rowStart + at);
    }

    // Splice rows and turns, then move the turns after the region.
    m_rows.erase(m_rows.begin() + rowStart, m_rows.begin() + oldRowEnd);
    m_rows.insert(m_rows.begin() + rowStart, std::make_move_iterator(fresh.begin()),
        std::make_move_iterator(fresh.end()));
    for (Turn& t : freshTurns)
        t.rowStart += rowStart;
    m_turns.erase(m_turns.begin() + firstTurn, m_turns.begin() + endTurn);
    m_turns.insert(m_turns.begin() + firstTurn, freshTurns.begin(), freshTurns.end());
    const int rowShift = newCount - oldCount;
    for (auto t = m_turns.begin() + firstTurn + static_cast<int>(freshTurns.size());
         t != m_turns.end(); ++t) {
        t->messageStart += shift;
        t->rowStart += rowShift;
    }
    return changes;
}

} // namespace orvane
