#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

/// One user account of the tenant, as an administrator sees it.
struct AdminIdentity {
    QString id;
    QString email;
    std::optional<QString> displayName;
    /// "user" or "tenant_admin".
    QString role;
    /// ISO 8601 date-time as received.
    std::optional<QString> lastLoginAt;

    [[nodiscard]] bool isAdmin() const { return role == u"tenant_admin"; }

    /// Throws ContractException when "id", "email", "role", "tenant_id" or "created_at" is
    /// missing or not text, or an optional member is not text.
    [[nodiscard]] static AdminIdentity fromJson(const QJsonObject& json);
    bool operator==(const AdminIdentity&) const = default;
};

/// Administrators first, then by e-mail in ascending code-unit order.
[[nodiscard]] QList<AdminIdentity> sortedForDisplay(QList<AdminIdentity> identities);

} // namespace orvane
