#pragma once

#include "core/observable/observable.h"
#include "sessions/domain/session_summary.h"

namespace orvane {

/// Brings `rows` to equal `target` in small steps, matching rows by session id: rows that are
/// gone are removed, new ones inserted, rows that changed place moved and rows whose values
/// changed replaced, so a list view over `rows` keeps its scroll position and its delegates.
/// A row that moved alone (a pin, new activity) costs one move, whichever way it went.
void updateSessionRows(ObservableList<SessionSummary>& rows, const QList<SessionSummary>& target);

} // namespace orvane
