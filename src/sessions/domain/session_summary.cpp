/*
 * Converts conversation records between the server's JSON and plain value types. The small helpers
 * decide what is acceptable: a required member must be present with the right type, while an
 * optional one may be absent or null. Any breach goes through malformed(), which throws, so
 * callers get a complete record or none. SessionDetail and SessionListPage both build on
 * SessionSummary::fromJson(), which makes its rules hold for single records and pages alike.
 */
#include "sessions/domain/session_summary.h"

#include "core/kernel_api/kernel_api_error.h"

#include <QJsonArray>
#include <QJsonValue>

namespace orvane {

namespace {
// Marked noreturn because callers carry on after it as if the value had passed the check.
[[noreturn]] void malformed(const QString& what)
{
    throw ContractException(QStringLiteral("malformed session record: ") + what);
}

QString requiredString(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    // A null is reported as "not a string", since only an absent key reads as undefined.
    if (!value.isString())
        malformed(key + (value.isUndefined() ? QStringLiteral(" missing") : QStringLiteral(" not a string")));
    return value.toString();
}

// A null member reads as an absent one: servers write optional columns as null.
std::optional<QString> optionalString(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // A wrong type is an error, not an absence: a title of 5 rejects the record.
    if (!value.isString())
        malformed(key + QStringLiteral(" not a string"));
    return value.toString();
}

// Keeps the key in the output. optionalString() reads the null back as no value, so the round trip
// loses nothing.
QJsonValue orNull(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
} // namespace

SessionSummary SessionSummary::fromJson(const QJsonObject& json)
{
    SessionSummary row;
    row.sessionId = requiredString(json, QStringLiteral("sessionId"));
    row.title = optionalString(json, QStringLiteral("title"));
    row.firstPrompt = optionalString(json, QStringLiteral("firstPrompt"));
    row.lastSeenAt = requiredString(json, QStringLiteral("lastSeenAt"));
    row.createdAt = requiredString(json, QStringLiteral("createdAt"));
    // Absent or null leaves the default of 0. A fraction is cut off, so 2.7 gives 2, and
    // 3000000000 is held at 2147483647.
    const QJsonValue count = json.value(u"messageCount");
    if (!count.isUndefined() && !count.isNull()) {
        if (!count.isDouble())
            malformed(QStringLiteral("messageCount not a number"));
        // Bounded first: converting an out-of-range double to int is undefined.
        row.messageCount = int(qBound(-2147483648.0, count.toDouble(), 2147483647.0));
    }
    row.channel = optionalString(json, QStringLiteral("channel"));
    const QJsonValue pinned = json.value(u"pinned");
    if (!pinned.isUndefined() && !pinned.isNull()) {
        if (!pinned.isBool())
            malformed(QStringLiteral("pinned not a boolean"));
        row.pinned = pinned.toBool();
    }
    return row;
}

QJsonObject SessionSummary::toJson() const
{
    return QJsonObject { { QStringLiteral("sessionId"), sessionId }, { QStringLiteral("title"), orNull(title) },
        { QStringLiteral("firstPrompt"), orNull(firstPrompt) }, { QStringLiteral("lastSeenAt"), lastSeenAt },
        { QStringLiteral("createdAt"), createdAt }, { QStringLiteral("messageCount"), messageCount },
        { QStringLiteral("channel"), orNull(channel) }, { QStringLiteral("pinned"), pinned } };
}

SessionSummary SessionSummary::withPinned(bool value) const
{
    // The original stays untouched, which lets SessionsController::setPinned() keep it for undoing
    // a refused pin.
    SessionSummary copy = *this;
    copy.pinned = value;
    return copy;
}

SessionSummary SessionSummary::withTitle(const QString& value) const
{
    SessionSummary copy = *this;
    copy.title = value;
    return copy;
}

SessionDetail SessionDetail::fromJson(const QJsonObject& json)
{
    // The detail has the row's members at its top level, so the same reader serves both. The two
    // calls after this one matter only for their exception: a numeric "model" rejects the whole
    // detail.
    SessionDetail detail { SessionSummary::fromJson(json) };
    (void)optionalString(json, QStringLiteral("model"));
    (void)optionalString(json, QStringLiteral("systemPrompt"));
    return detail;
}

SessionListPage SessionListPage::fromJson(const QJsonObject& json)
{
    SessionListPage page;
    const QJsonValue items = json.value(u"items");
    if (!items.isUndefined() && !items.isNull()) {
        if (!items.isArray())
            malformed(QStringLiteral("items not a list"));
        for (const QJsonValue& item : items.toArray()) {
            // An array of one valid object and the number 5 yields one row. An object that lacks
            // its sessionId is not skipped but throws, and the whole page is lost.
            if (item.isObject())
                page.items.append(SessionSummary::fromJson(item.toObject()));
        }
    }
    page.nextCursor = optionalString(json, QStringLiteral("nextCursor"));
    return page;
}

} // namespace orvane
