/*
 * Mirrors an observable list of session rows into a Qt item model. The constructor copies the
 * rows, and from then on apply() turns an announced change into the matching begin and end calls
 * around the same edit of the copy. Views read from the copy, so what they see agrees with the row
 * signals even though the source has already moved on. The copy stays equal to the source only if
 * changes are applied once and in the order they were announced.
 */
#include "sessions/application/session_list_model.h"

#include <algorithm>

namespace orvane {

namespace {
// An invalid QVariant reaches QML as undefined, so a delegate can tell a missing title from an
// empty one.
QVariant orUndefined(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}
} // namespace

SessionListModel::SessionListModel(const ObservableList<SessionSummary>& rows, QObject* parent)
    : QAbstractListModel(parent)
    , m_source(rows)
    , m_rows(rows.items())
{
    connect(&rows, &ObservableListBase::listChanged, this, &SessionListModel::apply);
}

int SessionListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant SessionListModel::data(const QModelIndex& index, int role) const
{
    // Rejects a stale or foreign index before its row number is used to reach into m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SessionSummary& row = m_rows[index.row()];
    switch (role) {
    case SessionIdRole:
        return row.sessionId;
    case TitleRole:
        return orUndefined(row.title);
    case FirstPromptRole:
        return orUndefined(row.firstPrompt);
    case LastSeenAtRole:
        return row.lastSeenAt;
    case CreatedAtRole:
        return row.createdAt;
    case MessageCountRole:
        return row.messageCount;
    case ChannelRole:
        return orUndefined(row.channel);
    case PinnedRole:
        return row.pinned;
    default:
        return {};
    }
}

QHash<int, QByteArray> SessionListModel::roleNames() const
{
    return {
        { SessionIdRole, "sessionId" },
        { TitleRole, "title" },
        { FirstPromptRole, "firstPrompt" },
        { LastSeenAtRole, "lastSeenAt" },
        { CreatedAtRole, "createdAt" },
        { MessageCountRole, "messageCount" },
        { ChannelRole, "channel" },
        { PinnedRole, "pinned" },
    };
}

// The source has already taken the step: the copy follows it, reading new rows from the source.
void SessionListModel::apply(const ListChange& change)
{
    const QList<SessionSummary>& source = m_source.items();
    const int first = static_cast<int>(change.first);
    // Qt row ranges include their last row: first 3 and count 2 give last 4.
    const int last = static_cast<int>(change.first + change.count - 1);
    switch (change.kind) {
    case ListChange::Kind::Reset:
        beginResetModel();
        m_rows = source;
        endResetModel();
        break;
    case ListChange::Kind::Inserted:
        beginInsertRows({}, first, last);
        // Opens the gap with blank rows, then overwrites them. With first 2 and count 3, rows 2 to
        // 4 are blank until the copy below fills them, all before endInsertRows() lets a view read
        // them.
        m_rows.insert(change.first, change.count, SessionSummary {});
        std::copy(source.begin() + change.first, source.begin() + change.first + change.count,
            m_rows.begin() + change.first);
        endInsertRows();
        break;
    case ListChange::Kind::Removed:
        beginRemoveRows({}, first, last);
        m_rows.remove(change.first, change.count);
        endRemoveRows();
        break;
    case ListChange::Kind::Moved: {
        // A view names the destination as the row it goes before, counted before the move.
        const int to = static_cast<int>(change.to);
        // Moving row 1 to 3 passes 4 as the destination, while moving row 3 to 1 passes 1.
        beginMoveRows({}, first, first, {}, to > first ? to + 1 : to);
        m_rows.move(change.first, change.to);
        endMoveRows();
        // Returns instead of breaking because a move keeps the row count, so countChanged must not
        // fire.
        return;
    }
    case ListChange::Kind::Changed:
        std::copy(source.begin() + change.first, source.begin() + change.first + change.count,
            m_rows.begin() + change.first);
        Q_EMIT dataChanged(index(first), index(last));
        return;
    }
    Q_EMIT countChanged();
}

} // namespace orvane
