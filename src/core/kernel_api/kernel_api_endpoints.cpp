#include "core/kernel_api/kernel_api_endpoints.h"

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
        if (value.isNull())
            continue;
        if (!query.isEmpty())
            query += QLatin1Char('&');
        query += QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return query.isEmpty() ? path : path + QLatin1Char('?') + query;
}

QString orNull(const QString& value) { return value.isEmpty() ? QString() : value; }
} // namespace

QString sessionsList(const QString& cursor)
{
    return withQuery(QStringLiteral("/v1/sessions"),
        { { QStringLiteral("limit"), QStringLiteral("100") }, { QStringLiteral("cursor"), orNull(cursor) } });
}

QString sessionById(const QString& sessionId) { return QStringLiteral("/v1/sessions/") + sessionId; }

QString sessionTranscript(const QString& sessionId, const QString& cursor, TranscriptDirection direction)
{
    return withQuery(sessionById(sessionId) + QStringLiteral("/transcript"),
        { { QStringLiteral("limit"), QStringLiteral("50") },
            { QStringLiteral("cursor"), orNull(cursor) },
            { QStringLiteral("direction"),
                direction == TranscriptDirection::Before ? QStringLiteral("before") : QString() } });
}

QString adminIdentityById(const QString& identityId)
{
    return adminIdentities + QLatin1Char('/') + identityId;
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
