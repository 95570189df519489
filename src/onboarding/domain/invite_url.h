#pragma once

#include <QString>

#include <optional>

namespace orvane {

/// An invite link read from a QR code: "https://" host "/i/" code. Only the server (scheme and
/// host) is used to connect; the code is never sent anywhere.
struct InviteUrl {
    /// Host name or address, with its port when the link carries one.
    QString host;
    QString code;

    [[nodiscard]] QString url() const { return QStringLiteral("https://") + host + QStringLiteral("/i/") + code; }

    /// The invite link in scanned text, or nothing. Only a plain https link is taken: a host
    /// with user information ("name@host"), another scheme, or anything after the code is
    /// refused, so a code cannot point the client somewhere other than the host it shows.
    [[nodiscard]] static std::optional<InviteUrl> fromScannedText(const QString& text);

    bool operator==(const InviteUrl&) const = default;
};

} // namespace orvane
