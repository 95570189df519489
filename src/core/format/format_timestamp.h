#pragma once

#include <QString>

namespace orvane {

/// A server timestamp for display: an ISO-8601 date-time becomes the local wall-clock time as
/// "yyyy-MM-dd HH:mm"; an empty text, or one that is not such a date-time, comes back as it is.
[[nodiscard]] QString formatTimestamp(const QString& text);

} // namespace orvane
