#pragma once

#include <QString>

#include <array>
#include <optional>

namespace orvane {

/// A device capability the user agrees to inside the app before its first use. The names are
/// part of the storage keys.
enum class ConsentPermission {
    Mic,
    Camera,
    Photos
};

inline constexpr std::array<ConsentPermission, 3> allConsentPermissions {
    ConsentPermission::Mic, ConsentPermission::Camera, ConsentPermission::Photos
};

/// The user's answer for one permission; stored by name.
enum class PermDecision {
    Granted,
    Denied
};

/// "mic", "camera" or "photos".
[[nodiscard]] QString permissionName(ConsentPermission permission);
/// The permission with that name; none for any other text.
[[nodiscard]] std::optional<ConsentPermission> parsePermission(const QString& name);

/// "granted" or "denied".
[[nodiscard]] QString decisionName(PermDecision decision);

} // namespace orvane
