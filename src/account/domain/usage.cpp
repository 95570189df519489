/*
 * Parses token usage and computes what a usage card needs. Usage::fromJson hands the required
 * "day" and "month" objects to UsageBucket::fromJson. From a bucket, fraction() gives the filled
 * share of the bar, and UsageReset::until() sorts the reset time into a Kind with its numbers,
 * leaving the wording to the caller.
 */
#include "account/domain/usage.h"

#include "account/domain/json_fields.h"

#include <algorithm>

namespace orvane {

UsageBucket UsageBucket::fromJson(const QJsonObject& json)
{
    const JsonFields fields(json, QStringLiteral("usage bucket"));
    UsageBucket bucket;
    bucket.used = fields.optionalInteger(QStringLiteral("used")).value_or(0);
    bucket.limit = fields.optionalInteger(QStringLiteral("limit"));
    bucket.resetAt = fields.optionalString(QStringLiteral("reset_at"));
    return bucket;
}

double UsageBucket::fraction() const
{
    if (!hasBar())
        return 0.0;
    // hasBar() has ruled out a zero divisor. 50 of 200 gives 0.25; 300 of 200 is held at 1.0.
    return std::clamp(double(used) / double(*limit), 0.0, 1.0);
}

Usage Usage::fromJson(const QJsonObject& json)
{
    const JsonFields fields(json, QStringLiteral("usage"));
    Usage usage;
    usage.day = UsageBucket::fromJson(fields.requiredObject(QStringLiteral("day")));
    usage.month = UsageBucket::fromJson(fields.requiredObject(QStringLiteral("month")));
    return usage;
}

UsageReset UsageReset::until(const std::optional<QString>& resetAt, const QDateTime& now)
{
    UsageReset reset;
    if (!resetAt)
        return reset;
    // Text without an offset is taken as local time.
    const QDateTime when = QDateTime::fromString(resetAt->trimmed(), Qt::ISODateWithMs);
    if (!when.isValid()) {
        reset.kind = Kind::Unparsed;
        reset.raw = *resetAt;
        return reset;
    }
    const qint64 remainingMs = now.msecsTo(when);
    if (remainingMs <= 0) {
        reset.kind = Kind::AlreadyReset;
        return reset;
    }
    // Each unit is truncated from the one before: 93,784,000 ms is 1563 minutes, 26 hours and 1
    // day, which gives DaysHours with 1 and 2. Less than a minute gives Minutes with 0.
    const qint64 totalMinutes = remainingMs / 60000;
    const qint64 totalHours = totalMinutes / 60;
    const qint64 days = totalHours / 24;
    if (days >= 1) {
        reset.kind = Kind::DaysHours;
        reset.days = days;
        reset.hours = totalHours - 24 * days;
    } else if (totalHours < 1) {
        reset.kind = Kind::Minutes;
        reset.minutes = totalMinutes;
    } else {
        reset.kind = Kind::HoursMinutes;
        reset.hours = totalHours;
        reset.minutes = totalMinutes - 60 * totalHours;
    }
    return reset;
}

QString formatTokenCount(qint64 count)
{
    QString digits = QString::number(count);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    // Going from the right keeps the next positions valid: 1234567 gets its commas at 4, then 1.
    // With the sign still on, -123456 would become "-,123,456".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace orvane
