/*
 * Passes web addresses through unchanged, rebuilds mailto addresses from an allowed list of
 * fields, and refuses everything else.
 */
#include "platform/url_launch_rule.h"

#include <QStringList>
#include <QUrlQuery>

namespace orvane {

namespace {
QUrl withMailFieldsOnly(QUrl url)
{
    static const QStringList kept { QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("subject"),
        QStringLiteral("body") };
    // Kept encoded so that a separator inside a value stays data: "subject=a%26attach=b" remains
    // one field.
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    QList<QPair<QString, QString>> fields;
    for (const auto& field : query.queryItems(QUrl::FullyEncoded)) {
        // The name is decoded and lowercased for the comparison only, so "%63c" and "CC" both
        // count as "cc" and are kept as written.
        if (kept.contains(QUrl::fromPercentEncoding(field.first.toUtf8()).toLower()))
            fields.append(field);
    }
    QUrlQuery filtered;
    filtered.setQueryItems(fields);
    if (fields.isEmpty())
        url.setQuery(QString());
    else
        url.setQuery(filtered.query(QUrl::FullyEncoded), QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}
} // namespace

std::optional<QUrl> launchableUrl(const QUrl& url)
{
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return url;
    if (scheme == u"mailto")
        return withMailFieldsOnly(url);
    return std::nullopt;
}

} // namespace orvane
