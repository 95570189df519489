/*
 * Maps a short server code or a typed http(s) URL to one canonical server URL, and a URL back to
 * its code. Both directions go through canonicalize(), so URLs that differ in their path or in a
 * left-out default port compare equal. The constructor works out the primary server's host, which
 * canonicalize() needs for its port exception; after that the catalog does not change.
 */
#include "onboarding/domain/server_catalog.h"

#include "core/build_settings.h"

#include <QRegularExpression>

#include <stdexcept>

namespace orvane {

namespace {
// Case-sensitive on purpose: "HTTPS://…" is not taken for a server URL.
const QRegularExpression& serverPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(https?)://([^/?#]+)"));
    return pattern;
}

const QString kDefaultPort = QStringLiteral(":7443");
} // namespace

ServerCatalog::ServerCatalog(QList<Entry> entries)
    : m_entries(std::move(entries))
{
    // Without a primary entry, or with one whose URL does not match, m_primaryHost stays empty. A
    // matched authority is never empty, so the port exception then applies to no host.
    for (const auto& entry : m_entries) {
        if (entry.code == primaryCode) {
            const auto match = serverPattern().match(entry.url.trimmed());
            if (match.hasMatch())
                m_primaryHost = match.captured(2).toLower();
        }
    }
}

const ServerCatalog& ServerCatalog::builtIn()
{
    static const ServerCatalog catalog({ { lockedCode, QString::fromUtf16(build::serverUrlPellow) },
        { primaryCode, QString::fromUtf16(build::serverUrlOrvane) } });
    return catalog;
}

QString ServerCatalog::canonicalize(const QString& url) const
{
    const auto match = serverPattern().match(url.trimmed());
    if (!match.hasMatch())
        return url;
    const QString scheme = match.captured(1);
    const QString authority = match.captured(2);
    if (!authority.contains(QLatin1Char(':')) && authority.toLower() != m_primaryHost)
        return scheme + QStringLiteral("://") + authority + kDefaultPort;
    return scheme + QStringLiteral("://") + authority;
}

std::optional<QString> ServerCatalog::resolve(const QString& input) const
{
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Codes are tried before URLs. urlFor() compares exactly, so " PELLOW " is found as "pellow",
    // and a catalog code must be lower case to be found here.
    if (const auto url = urlFor(trimmed.toLower()))
        return canonicalize(*url);
    const auto match = serverPattern().match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    return canonicalize(match.captured(1) + QStringLiteral("://") + match.captured(2));
}

std::optional<QString> ServerCatalog::codeFor(const QString& url) const
{
    const QString canonical = canonicalize(url);
    for (const auto& entry : m_entries) {
        if (canonicalize(entry.url) == canonical)
            return entry.code;
    }
    return std::nullopt;
}

std::optional<QString> ServerCatalog::urlFor(const QString& code) const
{
    for (const auto& entry : m_entries) {
        if (entry.code == code)
            return entry.url;
    }
    return std::nullopt;
}

QString ServerCatalog::lockedServerUrl() const
{
    const auto url = urlFor(lockedCode);
    if (!url)
        throw std::logic_error("ServerCatalog: the locked server \"pellow\" is not catalogued");
    return canonicalize(*url);
}

} // namespace orvane
