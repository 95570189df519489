/*
 * Builds the PolicyConfig from the UTF-16 address constants of the build settings.
 */
#include "privacy/domain/policy_config.h"

#include "core/build_settings.h"

namespace orvane {

PolicyConfig PolicyConfig::fromBuild()
{
    return PolicyConfig { QString::fromUtf16(build::privacyPolicyUrl), QString::fromUtf16(build::termsUrl) };
}

} // namespace orvane
