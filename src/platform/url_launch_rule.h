#pragma once

#include <QUrl>

#include <optional>

namespace orvane {

/// The form in which an address may leave the app for the system browser or mail client, or
/// nothing when it may not: only http, https and mailto addresses go. A mailto address keeps
/// its recipients and only the "to", "cc", "subject" and "body" fields: some mail clients
/// honour others such as "attach", which would put a local file into a message.
[[nodiscard]] std::optional<QUrl> launchableUrl(const QUrl& url);

} // namespace orvane
