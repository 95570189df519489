#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvane {

/// The signed-in user as the backend describes it.
struct Identity {
    QString id;
    QString email;
    std::optional<QString> displayName;
    QString role;
    QString tenantId;
    std::optional<QString> tenantSlug;

    /// Throws ContractException "identity payload missing required fields" when a required
    /// member is missing or an optional one has the wrong type.
    [[nodiscard]] static Identity fromJson(const QJsonObject& object);
    [[nodiscard]] QJsonObject toJson() const;
    /// "tenant_admin" and "super_admin" administer their tenant.
    [[nodiscard]] bool isAdministrator() const;
    /// Stands in when an identity must be produced for a session that is being abandoned.
    [[nodiscard]] static Identity placeholder();

    bool operator==(const Identity&) const = default;
};

} // namespace orvane
