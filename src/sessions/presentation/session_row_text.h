#pragma once

#include "sessions/domain/session_summary.h"

#include <QString>

namespace orvane {

/// The conversation of the tenant's WeChat channel.
[[nodiscard]] bool isWechatSession(const SessionSummary& row);

/// The title a row shows, on one line: "WeChat Channel" for the WeChat channel's conversation,
/// else its title, else its first prompt, else "(untitled)". A title or prompt of white space
/// only counts as none.
[[nodiscard]] QString sessionRowTitle(const SessionSummary& row);

/// The first prompt on one line (line breaks and runs of white space as single spaces); empty
/// when there is none.
[[nodiscard]] QString sessionRowSubtitle(const SessionSummary& row);

/// The last activity as local "M/d HH:mm" (month and day without leading zeros, 24-hour
/// clock), e.g. "3/7 09:05"; a text that is not an ISO-8601 date-time comes back unchanged.
[[nodiscard]] QString sessionRowTime(const QString& lastSeenAt);

/// What a screen reader says for the row: pinned, title, channel, first prompt, time.
[[nodiscard]] QString sessionRowAccessibleName(const SessionSummary& row);

/// Which of the list screen's states shows: "error" (the failure in place of an empty list),
/// "empty" (nothing listed and nothing loading) or "list".
[[nodiscard]] QString sessionListView(bool hasError, int count, bool loading);

/// The row's title or first prompt holds `filter`, ignoring case in any script and reading
/// line breaks and runs of white space as single spaces. An empty filter matches every row.
[[nodiscard]] bool sessionMatchesFilter(const SessionSummary& row, const QString& filter);

/// While a filter is set and fewer rows than this match, older pages are searched too.
inline constexpr int kSessionFilterWantedMatches = 20;

/// The next page is fetched once the scroll offset is within 200 px of its maximum.
[[nodiscard]] bool sessionListNearEnd(double offset, double maxExtent);

} // namespace orvane
