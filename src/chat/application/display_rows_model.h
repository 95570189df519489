#pragma once

#include "chat/domain/chat_list_item.h"
#include "chat/domain/display_rows.h"

#include <QAbstractListModel>
#include <vector>

namespace orvane {

class SessionState;

/// The display rows of one conversation as a list model: one row per ChatListItem. It keeps
/// its own copy of the rows and follows the conversation's row changes as row inserts,
/// removals and `dataChanged`, so a streamed delta touches one row and a view keeps its
/// place. Pointing it at another conversation is a reset.
class DisplayRowsModel : public QAbstractListModel {
    Q_OBJECT
    /// Id of the conversation shown; empty when the model shows none.
    Q_PROPERTY(QString sessionId READ sessionId NOTIFY sessionStateChanged)
    /// Number of rows.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// Rows newest first (row 0 is the newest), for a list laid out from the bottom up: rows
    /// that arrive above (older history) then leave the rows on screen where they are.
    Q_PROPERTY(bool newestFirst READ newestFirst WRITE setNewestFirst NOTIFY newestFirstChanged)

public:
    enum Roles {
        /// The delegate that draws the row: "user", "answer", "thinking", "verify", "tool"
        /// (a tool message without a name), "visual" (a tool's visual package), "system",
        /// "toolRun" (chips of a streaming turn) or "working" (a finished turn's activity).
        KindRole = Qt::UserRole + 1,
        /// Stable identity of the row, kept while the row stays.
        KeyRole,
        /// The message of a message row, a ChatMessageView; undefined for the other kinds.
        MessageItemRole,
        /// The messages of a "toolRun" or "working" row, a list of ChatMessageView; empty
        /// for a message row.
        GroupRole,
        /// Whether a message row's fold starts open (reasoning and verification while streaming).
        ExpandedHintRole,
        /// Whether a group row starts open (a streaming run of tool chips).
        InitiallyExpandedRole,
    };
    Q_ENUM(Roles)

    explicit DisplayRowsModel(QObject* parent = nullptr);

    /// The conversation whose rows the model shows, or null.
    [[nodiscard]] SessionState* sessionState() const { return m_state; }
    /// Shows the rows of `state` (none when null) from now on: a model reset. When the state
    /// is destroyed the model shows none.
    void setSessionState(SessionState* state);

    [[nodiscard]] QString sessionId() const;
    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }
    /// The row at `row` as the model shows it now.
    [[nodiscard]] const ChatListItem& item(int row) const { return m_rows.at(storageIndex(row)); }

    [[nodiscard]] bool newestFirst() const { return m_newestFirst; }
    /// Reverses the order: a model reset.
    void setNewestFirst(bool newestFirst);

    /// The name of the delegate that draws `item` (see KindRole).
    [[nodiscard]] static QString delegateOf(const ChatListItem& item);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void sessionStateChanged();
    void countChanged();
    void newestFirstChanged();

private:
    void apply(const RowChanges& changes);
    void detach();
    /// Index in m_rows (oldest first) of the model's row `row`.
    [[nodiscard]] int storageIndex(int row) const { return m_newestFirst ? count() - 1 - row : row; }

    SessionState* m_state = nullptr;
    bool m_newestFirst = false;
    std::vector<ChatListItem> m_rows;
    QMetaObject::Connection m_rowsConnection;
    QMetaObject::Connection m_destroyedConnection;
};

} // namespace orvane
