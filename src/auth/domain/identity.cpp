/*
 * Converts the user description between the backend's JSON and the Identity value. Reading is
 * strict, so code holding a parsed identity can rely on the required texts having been present,
 * though they may be empty. Writing mirrors it, and an identity written by toJson reads back as an
 * equal one.
 */
#include "auth/domain/identity.h"

#include "core/kernel_api/kernel_api_error.h"

namespace orvane {

Identity Identity::fromJson(const QJsonObject& object)
{
    const auto fail = [] {
        return ContractException(QStringLiteral("identity payload missing required fields"));
    };
    const auto required = [&](QStringView key) {
        const QJsonValue value = object.value(key);
        if (!value.isString())
            throw fail();
        return value.toString();
    };
    const auto optional = [&](QStringView key) -> std::optional<QString> {
        const QJsonValue value = object.value(key);
        // An explicit null counts as absent, but a number or an object under the same key is an
        // error and not a missing value.
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString())
            throw fail();
        return value.toString();
    };
    Identity identity;
    identity.id = required(u"id");
    identity.email = required(u"email");
    identity.displayName = optional(u"display_name");
    identity.role = required(u"role");
    identity.tenantId = required(u"tenant_id");
    identity.tenantSlug = optional(u"tenant_slug");
    return identity;
}

QJsonObject Identity::toJson() const
{
    QJsonObject object;
    object.insert(u"id", id);
    object.insert(u"email", email);
    // An unset optional is left out altogether, not written as null or as an empty text.
    if (displayName)
        object.insert(u"display_name", *displayName);
    object.insert(u"role", role);
    object.insert(u"tenant_id", tenantId);
    if (tenantSlug)
        object.insert(u"tenant_slug", *tenantSlug);
    return object;
}

bool Identity::isAdministrator() const
{
    // The comparison is exact and case-sensitive, so an unknown role gets no administrator rights.
    return role == u"tenant_admin" || role == u"super_admin";
}

Identity Identity::placeholder()
{
    Identity identity;
    identity.role = QStringLiteral("user");
    return identity;
}

} // namespace orvane
