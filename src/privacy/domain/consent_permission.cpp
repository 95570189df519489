/*
 * Translates permissions and decisions into the fixed texts they are stored under, and permission
 * names back into values.
 */
#include "privacy/domain/consent_permission.h"

using namespace Qt::StringLiterals;

namespace orvane {

QString permissionName(ConsentPermission permission)
{
    switch (permission) {
    case ConsentPermission::Mic:
        return u"mic"_s;
    case ConsentPermission::Camera:
        return u"camera"_s;
    case ConsentPermission::Photos:
        return u"photos"_s;
    }
    return u"mic"_s;
}

std::optional<ConsentPermission> parsePermission(const QString& name)
{
    // Compares with permissionName itself, so the two directions cannot drift apart. Case counts:
    // "Mic" matches nothing.
    for (ConsentPermission permission : allConsentPermissions) {
        if (permissionName(permission) == name)
            return permission;
    }
    return std::nullopt;
}

QString decisionName(PermDecision decision)
{
    return decision == PermDecision::Granted ? u"granted"_s : u"denied"_s;
}

} // namespace orvane
