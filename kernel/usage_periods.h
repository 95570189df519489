#pragma once

#include <QDateTime>
#include <QString>

// Usage is counted per UTC day and UTC month; these name the buckets and their reset times.
namespace kernel::usage {

[[nodiscard]] inline QString dayPeriod(const QDateTime& utc) {
    return utc.date().toString(Qt::ISODate);
}

[[nodiscard]] inline QString monthPeriod(const QDateTime& utc) {
    return utc.date().toString(QStringLiteral("yyyy-MM"));
}

[[nodiscard]] inline QDateTime dayReset(const QDateTime& utc) {
    return QDateTime(utc.date().addDays(1), QTime(0, 0), Qt::UTC);
}

[[nodiscard]] inline QDateTime monthReset(const QDateTime& utc) {
    const QDate first(utc.date().year(), utc.date().month(), 1);
    return QDateTime(first.addMonths(1), QTime(0, 0), Qt::UTC);
}

} // namespace kernel::usage
