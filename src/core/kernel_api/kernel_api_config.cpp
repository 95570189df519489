/*
 * Builds the server settings and derives what follows from a base URL: the WebSocket address and
 * whether traffic leaves the machine unencrypted.
 */
#include "core/kernel_api/kernel_api_config.h"

#include "core/build_settings.h"

#include <QHostAddress>
#include <QUrl>

namespace orvane {

KernelApiConfig KernelApiConfig::withBase(const QString& url)
{
    KernelApiConfig config;
    // Endpoint paths bring their own leading slash, so one trailing slash goes; of two, one stays.
    config.baseUrl = url.endsWith(QLatin1Char('/')) ? url.chopped(1) : url;
    return config;
}

KernelApiConfig KernelApiConfig::fromBuild()
{
    return withBase(QString::fromUtf16(build::defaultServerUrl));
}

KernelApiConfig KernelApiConfig::copyWith(const QString& newBaseUrl) const
{
    KernelApiConfig copy = *this;
    copy.baseUrl = newBaseUrl;
    return copy;
}

QString KernelApiConfig::toWebSocketBase() const
{
    if (baseUrl.startsWith(QLatin1String("https://")))
        return QLatin1String("wss://") + baseUrl.mid(8);
    if (baseUrl.startsWith(QLatin1String("http://")))
        return QLatin1String("ws://") + baseUrl.mid(7);
    return baseUrl;
}

bool KernelApiConfig::isUnencryptedRemote(const QString& url)
{
    const QUrl parsed(url.trimmed());
    if (parsed.scheme().toLower() != u"http")
        return false;
    const QString host = parsed.host().toLower();
    if (host == u"localhost")
        return false;
    const QHostAddress address(host);
    return address.isNull() || !address.isLoopback();
}

} // namespace orvane
