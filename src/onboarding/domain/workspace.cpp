/*
 * Turns workspaces into JSON objects and back, and dates into ISO-8601 text and back. Reading is
 * strict: fromJson() takes its fields through two helpers that throw at the first unusable one, so
 * a half-read workspace is not returned. formatWorkspaceTime() and parseWorkspaceTime() are a pair
 * and must change together, or stored workspaces stop loading.
 */
#include "onboarding/domain/workspace.h"

#include <QRegularExpression>

namespace orvane {

namespace {
QString requiredString(const QJsonObject& json, const QString& key)
{
    // A missing key yields an undefined value, so absence, null and numbers all fail the same
    // test. An empty string passes, as an empty tenantId needs.
    const QJsonValue value = json.value(key);
    if (!value.isString())
        throw WorkspaceFormatException("stored workspace without a text \"" + key.toStdString() + '"');
    return value.toString();
}

QDateTime requiredTime(const QJsonObject& json, const QString& key)
{
    const QString text = requiredString(json, key);
    const auto time = parseWorkspaceTime(text);
    if (!time)
        throw WorkspaceFormatException("stored workspace with an unreadable date in \"" + key.toStdString() + '"');
    return *time;
}
} // namespace

QString formatWorkspaceTime(const QDateTime& time)
{
    switch (time.timeSpec()) {
    case Qt::UTC:
        // The format writes no zone, so the "Z" is added by hand; without it the text would be
        // read back as local time.
        return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    case Qt::LocalTime:
        return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    default:
        return time.toString(Qt::ISODateWithMs);
    }
}

std::optional<QDateTime> parseWorkspaceTime(const QString& text)
{
    // Qt reads at most milliseconds; a longer fraction (microseconds) is cut to three digits.
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    QString normalized = text;
    // ".123456Z" becomes ".123Z"; a fraction of three digits or fewer does not match and stays as
    // it is.
    normalized.replace(longFraction, QStringLiteral("\\1"));
    const QDateTime time = QDateTime::fromString(normalized, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QJsonObject Workspace::toJson() const
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("serverUrl"), serverUrl },
        { QStringLiteral("tenantId"), tenantId }, { QStringLiteral("displayName"), displayName },
        { QStringLiteral("addedAt"), formatWorkspaceTime(addedAt) },
        { QStringLiteral("lastUsedAt"), formatWorkspaceTime(lastUsedAt) } };
}

Workspace Workspace::fromJson(const QJsonObject& json)
{
    // Values go to members by position, so this order must follow the declaration order in
    // Workspace. A braced list is evaluated left to right, so the exception names the first bad
    // key in this order.
    return Workspace { requiredString(json, QStringLiteral("id")), requiredString(json, QStringLiteral("serverUrl")),
        requiredString(json, QStringLiteral("tenantId")), requiredString(json, QStringLiteral("displayName")),
        requiredTime(json, QStringLiteral("addedAt")), requiredTime(json, QStringLiteral("lastUsedAt")) };
}

QString Workspace::toString() const
{
    return QStringLiteral("Workspace(id: ") + id + QStringLiteral(", serverUrl: ") + serverUrl
        + QStringLiteral(", tenantId: ") + tenantId + QLatin1Char(')');
}

} // namespace orvane
