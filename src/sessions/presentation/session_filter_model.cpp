/*
 * Shows the source rows that match one text, asking sessionMatchesFilter about each row through
 * the source itself.
 */
#include "session_filter_model.h"

#include "session_row_text.h"
#include "sessions/application/session_list_model.h"

namespace orvane {

SessionFilterModel::SessionFilterModel(SessionListModel& source, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    setSourceModel(&source);
    // Rows changed in place (a rename) are filtered again.
    setDynamicSortFilter(true);
}

void SessionFilterModel::setFilterText(const QString& text)
{
    // Compares simplified texts, so typing "tax " after "tax" returns early without filtering
    // again.
    const QString filter = text.simplified();
    if (filter == m_filter)
        return;
    // Stored before the invalidation, because filterAcceptsRow reads it.
    m_filter = filter;
    invalidateRowsFilter();
}

bool SessionFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid())
        return false;
    return sessionMatchesFilter(m_source.at(sourceRow), m_filter);
}

} // namespace orvane
