#pragma once

#include <QString>

namespace orvane {

/// Which of the two policy documents a viewer shows.
enum class PolicyViewerTarget {
    Privacy,
    Terms
};

/// The addresses of the hosted policy documents, fixed when the build is configured.
struct PolicyConfig {
    /// Raising this makes every user agree again.
    static constexpr int currentVersion = 1;

    QString privacyPolicyUrl;
    QString termsUrl;

    /// The build's addresses (ORVANE_PRIVACY_POLICY_URL, ORVANE_TERMS_URL).
    [[nodiscard]] static PolicyConfig fromBuild();
    /// The terms address for `Terms`, the privacy policy's otherwise.
    [[nodiscard]] const QString& urlFor(PolicyViewerTarget target) const
    {
        return target == PolicyViewerTarget::Terms ? termsUrl : privacyPolicyUrl;
    }
};

} // namespace orvane
