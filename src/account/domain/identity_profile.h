#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvane {

/// The signed-in user's profile as the account pages show it.
struct IdentityProfile {
    QString email;
    std::optional<QString> displayName;
    /// "user" or "tenant_admin", shown as received.
    QString role;
    std::optional<QString> tenantSlug;

    /// Throws ContractException when "id", "email", "role" or "tenant_id" is missing or not
    /// text, or an optional member is not text.
    [[nodiscard]] static IdentityProfile fromJson(const QJsonObject& json);
    bool operator==(const IdentityProfile&) const = default;
};

} // namespace orvane
