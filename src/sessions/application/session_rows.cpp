#include "sessions/application/session_rows.h"

#include <QHash>

namespace orvane {

namespace {

qsizetype indexOfId(const QList<SessionSummary>& rows, const QString& id, qsizetype from)
{
    for (qsizetype i = from; i < rows.size(); ++i) {
        if (rows[i].sessionId == id)
            return i;
    }
    return -1;
}

// Whether moving the row at `from` up to `at` alone puts the rows [at, from] in place.
bool upAlone(const QList<SessionSummary>& rows, qsizetype at, qsizetype from,
    const QList<SessionSummary>& target)
{
    for (qsizetype k = at + 1; k <= from; ++k) {
        if (k >= target.size() || rows[k - 1].sessionId != target[k].sessionId)
            return false;
    }
    return true;
}

// Whether moving the row at `at` down to `to` alone puts the rows [at, to] in place.
bool downAlone(const QList<SessionSummary>& rows, qsizetype at, qsizetype to,
    const QList<SessionSummary>& target)
{
    if (to >= rows.size())
        return false;
    for (qsizetype k = at; k < to; ++k) {
        if (rows[k + 1].sessionId != target[k].sessionId)
            return false;
    }
    return true;
}

} // namespace

void updateSessionRows(ObservableList<SessionSummary>& rows, const QList<SessionSummary>& target)
{
    // Where each id belongs; a row listed twice belongs at its first place.
    QHash<QString, qsizetype> place;
    place.reserve(target.size());
    for (qsizetype i = 0; i < target.size(); ++i) {
        if (!place.contains(target[i].sessionId))
            place.insert(target[i].sessionId, i);
    }

    const QList<SessionSummary>& current = rows.items();

    // Rows that are gone, a run at a time, from the end so the indexes ahead stay valid.
    for (qsizetype i = current.size(); i > 0;) {
        if (place.contains(current[i - 1].sessionId)) {
            --i;
            continue;
        }
        const qsizetype end = i;
        while (i > 0 && !place.contains(current[i - 1].sessionId))
            --i;
        rows.remove(i, end - i);
    }

    // Then every place in order: rows [0, i) already equal the target's.
    for (qsizetype i = 0; i < target.size();) {
        const SessionSummary& wanted = target[i];
        if (i < current.size() && current[i].sessionId == wanted.sessionId) {
            if (!(current[i] == wanted))
                rows.replace(i, wanted);
            ++i;
            continue;
        }
        const qsizetype from = indexOfId(current, wanted.sessionId, i);
        if (from < 0) {
            qsizetype end = i + 1;
            while (end < target.size() && indexOfId(current, target[end].sessionId, i) < 0)
                ++end;
            rows.insert(i, target.mid(i, end - i));
            i = end;
            continue;
        }
        // The row here is out of place. Of the two single moves that could mend the stretch,
        // bringing the wanted row up or sending this one down, take the one that does; when
        // neither does, bring the wanted row up and go on.
        const qsizetype belongs = place.value(current[i].sessionId, -1);
        if (!upAlone(current, i, from, target) && belongs > i
            && downAlone(current, i, belongs, target))
            rows.move(i, belongs);
        else
            rows.move(from, i);
    }

    // What is left over are second copies of rows listed twice.
    rows.remove(target.size(), current.size() - target.size());
}

} // namespace orvane
