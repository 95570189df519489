/*
 * Builds request paths relative to the server's base URL. Identifiers pass through segment(),
 * which rejects or encodes them, and query values pass through withQuery(), which drops the null
 * ones. The longer paths are built on the shorter ones and so inherit their identifier check.
 */
#include "core/kernel_api/kernel_api_endpoints.h"

#include "core/kernel_api/kernel_api_error.h"

#include <QUrl>

#include <initializer_list>
#include <utility>

namespace orvane::KernelApiEndpoints {

namespace {
using Param = std::pair<QString, QString>;

QString withQuery(const QString& path, std::initializer_list<Param> params)
{
    QString query;
    for (const auto& [key, value] : params) {
        // Null means leave the parameter out; an empty but non-null value would still be sent as
        // "key=".
        if (value.isNull())
            continue;
        if (!query.isEmpty())
            query += QLatin1Char('&');
        query += QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return query.isEmpty() ? path : path + QLatin1Char('?') + query;
}

// QString tells null from empty and withQuery() skips only null, so an empty cursor has to become
// null to vanish.
QString orNull(const QString& value) { return value.isEmpty() ? QString() : value; }

/// An identifier as exactly one path segment: "/", "?", "#", "%" and the rest cannot reach
/// another path or the query. A segment of dots would climb the path whatever its encoding
/// (URLs decode "%2E"), and an empty one names the collection: neither is an identifier.
QString segment(const QString& id)
{
    // Checked before encoding, since dots are unreserved characters and toPercentEncoding() would
    // leave them as they are.
    if (id.isEmpty() || id == u"." || id == u"..")
        throw ClientErrorException(QStringLiteral("not a valid identifier: \"%1\"").arg(id));
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}
} // namespace

QString sessionsList(const QString& cursor)
{
    // Without a cursor this gives "/v1/sessions?limit=100"; the cursor "a b" adds "&cursor=a%20b".
    return withQuery(QStringLiteral("/v1/sessions"),
        { { QStringLiteral("limit"), QStringLiteral("100") }, { QStringLiteral("cursor"), orNull(cursor) } });
}

QString sessionById(const QString& sessionId) { return QStringLiteral("/v1/sessions/") + segment(sessionId); }

QString sessionTranscript(const QString& sessionId, const QString& cursor, TranscriptDirection direction)
{
    // Before adds "direction=before"; After yields a null value, so the parameter is absent.
    return withQuery(sessionById(sessionId) + QStringLiteral("/transcript"),
        { { QStringLiteral("limit"), QStringLiteral("50") },
            { QStringLiteral("cursor"), orNull(cursor) },
            { QStringLiteral("direction"),
                direction == TranscriptDirection::Before ? QStringLiteral("before") : QString() } });
}

QString adminIdentityById(const QString& identityId)
{
    return adminIdentities + QLatin1Char('/') + segment(identityId);
}

QString adminIdentityPassword(const QString& identityId)
{
    return adminIdentityById(identityId) + QStringLiteral("/password");
}

QString adminIdentityRole(const QString& identityId)
{
    return adminIdentityById(identityId) + QStringLiteral("/role");
}

} // namespace orvane::KernelApiEndpoints
