#pragma once

#include <QSortFilterProxyModel>
#include <QString>

namespace orvane {

class SessionListModel;

/// The conversation list narrowed to the rows whose title or first prompt holds the filter
/// text. Rows keep the source's order (pinned first), and the source's row steps reach a view
/// as row steps, so paging and pins still keep its place.
class SessionFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit SessionFilterModel(SessionListModel& source, QObject* parent = nullptr);

    [[nodiscard]] QString filterText() const { return m_filter; }
    /// Narrows to the matching rows; an empty or blank text shows every row.
    void setFilterText(const QString& text);
    /// A filter text is set (not blank).
    [[nodiscard]] bool filtering() const { return !m_filter.isEmpty(); }

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    SessionListModel& m_source;
    /// The text the user typed, on one line (runs of white space as one space).
    QString m_filter;
};

} // namespace orvane
