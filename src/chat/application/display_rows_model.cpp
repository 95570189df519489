/*
 * Mirrors one conversation's display rows into a Qt list model. Attaching a state copies its rows
 * and connects to its change signal; from then on apply() replays each batch of changes on the
 * copy and announces it to the views, while data() answers from that copy alone. The copy stays
 * oldest first whatever order is shown, and storageIndex() turns a shown row into a stored one.
 * State, copy and connections are dropped together by detach(), which has to run inside a model
 * reset because it sends no signal itself.
 */
#include "chat/application/display_rows_model.h"

#include "chat/application/chat_message_view.h"
#include "chat/domain/session_state.h"

#include <algorithm>

namespace orvane {

using namespace Qt::StringLiterals;

DisplayRowsModel::DisplayRowsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void DisplayRowsModel::detach()
{
    // Disconnecting an empty connection does nothing, so this also works before a first state was
    // set.
    disconnect(m_rowsConnection);
    disconnect(m_destroyedConnection);
    m_state = nullptr;
    m_rows.clear();
}

void DisplayRowsModel::setSessionState(SessionState* state)
{
    if (state == m_state)
        return;
    // Taken before detach() empties the rows; the comparison at the end needs the old number.
    const int before = count();
    beginResetModel();
    detach();
    if (state) {
        m_state = state;
        m_rows = state->displayItems();
        m_rowsConnection
            = connect(state, &SessionState::displayItemsChanged, this, &DisplayRowsModel::apply);
        m_destroyedConnection = connect(state, &QObject::destroyed, this, [this] {
            // Only forget it: the state is half destroyed and must not be read.
            const int before = count();
            beginResetModel();
            detach();
            endResetModel();
            Q_EMIT sessionStateChanged();
            if (before != 0)
                Q_EMIT countChanged();
        });
    }
    endResetModel();
    // Emitted once the reset has ended, so handlers find the new rows in place.
    Q_EMIT sessionStateChanged();
    // Going from a conversation of 8 rows to another of 8 announces the new state but no new
    // count.
    if (before != count())
        Q_EMIT countChanged();
}

void DisplayRowsModel::setNewestFirst(bool newestFirst)
{
    if (newestFirst == m_newestFirst)
        return;
    // The stored rows are not touched: with 5 of them, shown row 0 goes from stored row 0 to
    // stored row 4. Rows change place without being inserted or removed, hence the reset.
    beginResetModel();
    m_newestFirst = newestFirst;
    endResetModel();
    Q_EMIT newestFirstChanged();
}

QString DisplayRowsModel::sessionId() const { return m_state ? m_state->sessionId() : QString(); }

QString DisplayRowsModel::delegateOf(const ChatListItem& item)
{
    switch (item.kind()) {
    case ChatListItem::Kind::ToolRun:
        return u"toolRun"_s;
    case ChatListItem::Kind::Working:
        return u"working"_s;
    case ChatListItem::Kind::Message:
        break;
    }
    // Only message rows get this far; the dereference relies on such a row having its message.
    const ChatMessage& message = *item.messagePtr();
    switch (message.role) {
    case MessageRole::User:
        return u"user"_s;
    case MessageRole::Assistant:
        return u"answer"_s;
    case MessageRole::Thinking:
        return u"thinking"_s;
    case MessageRole::Verify:
        return u"verify"_s;
    case MessageRole::System:
        return u"system"_s;
    case MessageRole::Tool:
        break;
    }
    // A named tool without a visual is a chip and never a row of its own.
    return message.visualPackageJson && !message.visualPackageJson->isEmpty() ? u"visual"_s
                                                                              : u"tool"_s;
}

int DisplayRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant DisplayRowsModel::data(const QModelIndex& index, int role) const
{
    // Also checks the row against rowCount(), which keeps the unchecked subscript below in range
    // for both orders.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatListItem& row = m_rows[storageIndex(index.row())];
    switch (role) {
    case KindRole:
        return delegateOf(row);
    case KeyRole:
        return row.key();
    case MessageItemRole:
        return row.messagePtr() ? QVariant::fromValue(ChatMessageView(row.messagePtr()))
                                : QVariant();
    case GroupRole: {
        QVariantList group;
        group.reserve(static_cast<qsizetype>(row.group().size()));
        for (const ChatMessagePtr& message : row.group())
            group.append(QVariant::fromValue(ChatMessageView(message)));
        return group;
    }
    case ExpandedHintRole:
        return row.expandedHint();
    case InitiallyExpandedRole:
        return row.initiallyExpanded();
    default:
        return {};
    }
}

QHash<int, QByteArray> DisplayRowsModel::roleNames() const
{
    return {
        { KindRole, "kind" },
        { KeyRole, "key" },
        { MessageItemRole, "message" },
        { GroupRole, "messages" },
        { ExpandedHintRole, "expandedHint" },
        { InitiallyExpandedRole, "initiallyExpanded" },
    };
}

// The conversation has already regrouped: the steps, applied in order to the copy, give its
// current rows, and the rows they insert or change are read from it at their current index.
// The steps count oldest first; newest first, a range [first, last] of n stored rows is the
// model's rows [n - 1 - last, n - 1 - first].
void DisplayRowsModel::apply(const RowChanges& changes)
{
    // m_state needs no null check: detach() cuts this connection in the same call that clears the
    // pointer. Since rows are read from the finished list at c.first, the steps must come in an
    // order where no later step moves a row that an earlier one inserted or changed.
    const std::vector<ChatListItem>& source = m_state->displayItems();
    const int before = count();
    for (const RowChange& c : changes) {
        // `last` is inclusive, so a step has to cover at least one row: a count of 0 would put it
        // before `first`, a range the begin calls do not accept.
        const int last = c.first + c.count - 1;
        // Read again for each step, as the steps before it may have changed the size.
        const int n = count();
        switch (c.kind) {
        case RowChange::Kind::Removed:
            // With 10 rows, removing stored rows 2 to 4 removes shown rows 5 to 7.
            if (m_newestFirst)
                beginRemoveRows({}, n - 1 - last, n - 1 - c.first);
            else
                beginRemoveRows({}, c.first, last);
            m_rows.erase(m_rows.begin() + c.first, m_rows.begin() + last + 1);
            endRemoveRows();
            break;
        case RowChange::Kind::Inserted:
            // After the insert there are n + count rows: stored `last` is the model's n - first.
            if (m_newestFirst)
                beginInsertRows({}, n - c.first, n - c.first + c.count - 1);
            else
                beginInsertRows({}, c.first, last);
            m_rows.insert(
                m_rows.begin() + c.first, source.begin() + c.first, source.begin() + last + 1);
            endInsertRows();
            break;
        case RowChange::Kind::Changed:
            // The copy is updated before the signal, because views read data() in answer to it.
            std::copy(
                source.begin() + c.first, source.begin() + last + 1, m_rows.begin() + c.first);
            if (m_newestFirst)
                Q_EMIT dataChanged(index(n - 1 - last), index(n - 1 - c.first));
            else
                Q_EMIT dataChanged(index(c.first), index(last));
            break;
        }
    }
    // One signal for the whole batch, and none when its inserts and removals cancel out.
    if (count() != before)
        Q_EMIT countChanged();
}

} // namespace orvane
