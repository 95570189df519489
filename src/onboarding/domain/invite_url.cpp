#include "onboarding/domain/invite_url.h"

#include <QRegularExpression>

namespace orvane {

std::optional<InviteUrl> InviteUrl::fromScannedText(const QString& text)
{
    // host: a DNS name or IPv4 address, or a bracketed IPv6 address; an optional port.
    static const QRegularExpression pattern(QStringLiteral(
        "^https://((?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*"
        "|\\[[0-9A-Fa-f:.]+\\])(?::[0-9]{1,5})?)/i/([A-Za-z0-9_-]+)/?$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return InviteUrl { match.captured(1), match.captured(2) };
}

} // namespace orvane
