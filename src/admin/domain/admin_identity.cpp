/*
 * Builds account records from the server's JSON and puts them in display order. Reading is strict
 * about required members and lets optional ones be absent; sorting works on its own copy of the
 * list.
 */
#include "admin/domain/admin_identity.h"

#include "account/domain/json_fields.h"

#include <algorithm>

namespace orvane {

AdminIdentity AdminIdentity::fromJson(const QJsonObject& json)
{
    const JsonFields fields(json, QStringLiteral("identity"));
    // Checked, not kept.
    (void)fields.requiredString(QStringLiteral("tenant_id"));
    (void)fields.requiredString(QStringLiteral("created_at"));
    AdminIdentity identity;
    identity.id = fields.requiredString(QStringLiteral("id"));
    identity.email = fields.requiredString(QStringLiteral("email"));
    identity.displayName = fields.optionalString(QStringLiteral("display_name"));
    identity.role = fields.requiredString(QStringLiteral("role"));
    identity.lastLoginAt = fields.optionalString(QStringLiteral("last_login_at"));
    return identity;
}

QList<AdminIdentity> sortedForDisplay(QList<AdminIdentity> identities)
{
    // Stable, so accounts that compare equal keep the order received. Upper case sorts before
    // lower case: among users "Zoe@x" (Z is 0x5A) precedes "adam@x" (a is 0x61), and a
    // tenant_admin "zed@x" precedes both.
    std::stable_sort(identities.begin(), identities.end(), [](const AdminIdentity& a, const AdminIdentity& b) {
        if (a.isAdmin() != b.isAdmin())
            return a.isAdmin();
        // QString compares UTF-16 code units.
        return a.email < b.email;
    });
    return identities;
}

} // namespace orvane
