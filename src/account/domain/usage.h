#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvane {

/// The tokens used in one period, against its limit.
struct UsageBucket {
    qint64 used = 0;
    /// Absent: no limit.
    std::optional<qint64> limit;
    /// ISO 8601 date-time as received; absent: no reset time.
    std::optional<QString> resetAt;

    /// A missing or null "used" is 0; "limit" and "reset_at" may be missing or null.
    [[nodiscard]] static UsageBucket fromJson(const QJsonObject& json);
    /// The share of the limit used, clamped to [0, 1]; 0 without a limit of at least 1.
    [[nodiscard]] double fraction() const;
    /// A bar is drawn only for a limit of at least 1.
    [[nodiscard]] bool hasBar() const { return limit && *limit >= 1; }
    /// The bar turns to the danger colour above 90 %.
    [[nodiscard]] bool nearLimit() const { return hasBar() && double(used) / double(*limit) > 0.9; }
    bool operator==(const UsageBucket&) const = default;
};

/// Today's and this month's usage; both buckets are required.
struct Usage {
    UsageBucket day;
    UsageBucket month;

    /// Throws ContractException when "day" or "month" is missing or not an object.
    [[nodiscard]] static Usage fromJson(const QJsonObject& json);
    bool operator==(const Usage&) const = default;
};

/// What a usage card's reset line says, before it is put into words.
struct UsageReset {
    enum class Kind {
        /// No reset time.
        Unlimited,
        /// A reset time that is no date-time: shown as received (`raw`).
        Unparsed,
        AlreadyReset,
        /// At least a day ahead: `days` and `hours` (the hours past the whole days).
        DaysHours,
        /// Less than an hour ahead: `minutes`.
        Minutes,
        /// `hours` and `minutes` (the minutes past the whole hours).
        HoursMinutes
    };
    Kind kind = Kind::Unlimited;
    qint64 days = 0;
    qint64 hours = 0;
    qint64 minutes = 0;
    QString raw;

    /// Whole days, hours and minutes still to go (each truncated) from `now` until `resetAt`.
    [[nodiscard]] static UsageReset until(const std::optional<QString>& resetAt, const QDateTime& now);
    bool operator==(const UsageReset&) const = default;
};

/// 1234567 → "1,234,567", whatever the interface language.
[[nodiscard]] QString formatTokenCount(qint64 count);

} // namespace orvane
