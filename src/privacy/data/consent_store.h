#pragma once

#include "privacy/domain/consent_permission.h"

#include <QString>

#include <memory>
#include <optional>

namespace orvane {

class PreferenceStore;

/// The consent decisions in the preference store: the accepted policy version under
/// "orvane.consent.accepted_policy_version" and one decision per permission under
/// "orvane.consent.perm.<name>". Failures of the preference store reach the caller.
class ConsentStore {
public:
    static inline const QString acceptedVersionKey = QStringLiteral("orvane.consent.accepted_policy_version");

    explicit ConsentStore(PreferenceStore& preferences);
    [[nodiscard]] static std::shared_ptr<ConsentStore> open(PreferenceStore& preferences);

    /// The version the user agreed to; 0 when they never did (or the value is unreadable).
    [[nodiscard]] int acceptedPolicyVersion() const;
    /// Records agreement to the current policy version.
    void setAccepted();
    /// Forgets the agreement and every permission decision.
    void clearConsent();

    /// None when the user was never asked. Any stored text other than "granted" reads as denied,
    /// so a damaged entry never grants anything.
    [[nodiscard]] std::optional<PermDecision> permDecision(ConsentPermission permission) const;
    void setPermDecision(ConsentPermission permission, PermDecision decision);

    [[nodiscard]] static QString permKey(ConsentPermission permission);

private:
    PreferenceStore& m_preferences;
};

} // namespace orvane
