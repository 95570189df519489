/*
 * Trims a link target, parses it strictly and passes it on only with an http, https or mailto
 * scheme; a relative path fails because its scheme is empty.
 */
#include "safe_markdown_uri.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown {

std::optional<QUrl> safeMarkdownUri(const QString& target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != "http"_L1 && scheme != "https"_L1 && scheme != "mailto"_L1)
        return std::nullopt;
    return url;
}

} // namespace orvane::markdown
