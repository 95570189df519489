/*
 * Decides by address alone what a visual web view may load. The top page's address picks the rule:
 * the runtime page gets a two-file list, a page on the allowed host gets that host, and other
 * pages get nothing.
 */
#include "visual_request_policy.h"

#include "visual_package_codec.h"

using namespace Qt::StringLiterals;

namespace orvane::visuals {

namespace {

bool isRuntimeAddress(const QUrl& url)
{
    // A URL that names a port is not the runtime address, since port() is -1 only when none is
    // given.
    return url.scheme() == QLatin1StringView(visualRuntimeScheme) && url.host() == QLatin1StringView(visualRuntimeHost)
        && url.userInfo().isEmpty() && url.port() == -1;
}

/// The files the runtime page is made of; nothing else is served.
bool isRuntimeFile(const QUrl& url)
{
    // Only the path is compared, so a query or fragment makes no difference.
    const QString path = url.path();
    return isRuntimeAddress(url) && (path == "/visual_runtime.html"_L1 || path == "/echarts.min.js"_L1);
}

} // namespace

QUrl visualRuntimePageUrl()
{
    return QUrl(QLatin1StringView(visualRuntimeScheme) + "://"_L1 + QLatin1StringView(visualRuntimeHost)
        + "/visual_runtime.html"_L1);
}

bool isOnAllowedVisualOrigin(const QUrl& url)
{
    return url.isValid() && url.scheme().compare("https"_L1, Qt::CaseInsensitive) == 0
        && url.host().compare(VisualPackageCodec::allowedOriginHost(), Qt::CaseInsensitive) == 0
        && url.userName().isEmpty() && url.password().isEmpty();
}

bool visualRequestAllowed(const QUrl& request, const QUrl& firstParty)
{
    if (isRuntimeAddress(firstParty))
        return isRuntimeFile(request);
    if (isOnAllowedVisualOrigin(firstParty))
        return isOnAllowedVisualOrigin(request);
    return false;
}

} // namespace orvane::visuals
