/*
 * Maps consent onto single preference entries and keeps no copy, so reads and writes go straight
 * to m_preferences. That store is held by reference and must outlive this object. Keys and values
 * are built from permissionName and decisionName, so changing those texts loses touch with
 * decisions already saved.
 */
#include "privacy/data/consent_store.h"

#include "platform/preference_store.h"
#include "privacy/domain/policy_config.h"

using namespace Qt::StringLiterals;

namespace orvane {

ConsentStore::ConsentStore(PreferenceStore& preferences)
    : m_preferences(preferences)
{
}

std::shared_ptr<ConsentStore> ConsentStore::open(PreferenceStore& preferences)
{
    return std::make_shared<ConsentStore>(preferences);
}

QString ConsentStore::permKey(ConsentPermission permission)
{
    return u"orvane.consent.perm."_s + permissionName(permission);
}

int ConsentStore::acceptedPolicyVersion() const
{
    const QVariant stored = m_preferences.value(acceptedVersionKey);
    bool ok = false;
    const int version = stored.toInt(&ok);
    // A missing entry is an invalid QVariant whose toInt fails, so it gives 0 just as text that is
    // no number does.
    return ok ? version : 0;
}

void ConsentStore::setAccepted()
{
    m_preferences.setValue(acceptedVersionKey, PolicyConfig::currentVersion);
}

void ConsentStore::clearConsent()
{
    m_preferences.remove(acceptedVersionKey);
    for (ConsentPermission permission : allConsentPermissions)
        m_preferences.remove(permKey(permission));
}

std::optional<PermDecision> ConsentStore::permDecision(ConsentPermission permission) const
{
    const QVariant stored = m_preferences.value(permKey(permission));
    // Only a missing entry means never asked.
    if (!stored.isValid())
        return std::nullopt;
    return stored.toString() == decisionName(PermDecision::Granted) ? PermDecision::Granted : PermDecision::Denied;
}

void ConsentStore::setPermDecision(ConsentPermission permission, PermDecision decision)
{
    m_preferences.setValue(permKey(permission), decisionName(decision));
}

} // namespace orvane
