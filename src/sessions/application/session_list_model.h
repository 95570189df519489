#pragma once

#include "core/observable/observable.h"
#include "sessions/domain/session_summary.h"

#include <QAbstractListModel>

namespace orvane {

/// The conversation list as a list model: one row per conversation, in the order of the
/// controller's `items`. It keeps its own copy of the rows and applies each announced step as
/// the matching row operation, so a view keeps its scroll position through load-more, pins
/// and changes made elsewhere.
class SessionListModel : public QAbstractListModel {
    Q_OBJECT
    /// Number of conversations listed.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        /// The conversation's id.
        SessionIdRole = Qt::UserRole + 1,
        /// Its title; undefined when it has none.
        TitleRole,
        /// The first thing the user asked in it; undefined when unknown.
        FirstPromptRole,
        /// Time of its last activity, as the server's ISO-8601 text.
        LastSeenAtRole,
        /// Time it was created, as the server's ISO-8601 text.
        CreatedAtRole,
        /// Number of messages in it.
        MessageCountRole,
        /// The channel it belongs to ("wechat"); undefined for an ordinary conversation.
        ChannelRole,
        /// Whether it is pinned to the top of the list.
        PinnedRole,
    };
    Q_ENUM(Role)

    explicit SessionListModel(
        const ObservableList<SessionSummary>& rows, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }
    /// The conversation shown in row `row` (0 ≤ row < count()).
    [[nodiscard]] const SessionSummary& at(int row) const { return m_rows[row]; }

Q_SIGNALS:
    void countChanged();

private:
    void apply(const ListChange& change);

    const ObservableList<SessionSummary>& m_source;
    QList<SessionSummary> m_rows;
};

} // namespace orvane
