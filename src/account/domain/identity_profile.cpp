/*
 * Turns the JSON of the signed-in user's profile into an IdentityProfile, reading it through
 * JsonFields, so a malformed member throws before a profile is returned, while an absent or null
 * optional one stays std::nullopt.
 */
#include "account/domain/identity_profile.h"

#include "account/domain/json_fields.h"

namespace orvane {

IdentityProfile IdentityProfile::fromJson(const QJsonObject& json)
{
    const JsonFields fields(json, QStringLiteral("profile"));
    // Checked, not kept.
    (void)fields.requiredString(QStringLiteral("id"));
    (void)fields.requiredString(QStringLiteral("tenant_id"));
    IdentityProfile profile;
    profile.email = fields.requiredString(QStringLiteral("email"));
    profile.displayName = fields.optionalString(QStringLiteral("display_name"));
    profile.role = fields.requiredString(QStringLiteral("role"));
    profile.tenantSlug = fields.optionalString(QStringLiteral("tenant_slug"));
    return profile;
}

} // namespace orvane
