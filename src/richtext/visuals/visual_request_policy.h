#pragma once

#include <QString>
#include <QUrl>

namespace orvane::visuals {

/// The scheme and host of the visual runtime page, served by the app itself.
inline constexpr char visualRuntimeScheme[] = "orvane-visual";
inline constexpr char visualRuntimeHost[] = "runtime";

/// The runtime page's address.
[[nodiscard]] QUrl visualRuntimePageUrl();

/// https on the allowed visual host, with no user name or password in the address (a page
/// that carries them would send credentials chosen by the agent).
[[nodiscard]] bool isOnAllowedVisualOrigin(const QUrl& url);

/// The one network rule of visual web views, for every request a view makes (`firstParty` is
/// the address of its top page): the runtime page may load only itself and its own files from
/// the app; a remote package's page only addresses on the allowed origin. Everything else, and
/// everything from any other page, is refused.
[[nodiscard]] bool visualRequestAllowed(const QUrl& request, const QUrl& firstParty);

} // namespace orvane::visuals
