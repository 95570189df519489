/*
 * Settles the checker's feed address and version at registration, replacing an empty argument with
 * the build's value, and leaves the checker itself to a factory.
 */
#include "updates/updates_bindings.h"

#include "core/build_settings.h"
#include "core/registry/service_registry.h"
#include "updates/application/update_controller.h"
#include "updates/data/update_feed_checker.h"

namespace orvane {

UpdateController& UpdatesBindings::registerIn(ServiceRegistry& registry, const QString& feedUrl,
    const QString& currentVersion)
{
    auto& controller = registry.put(std::make_shared<UpdateController>());
    const QString url = feedUrl.isEmpty() ? QString::fromUtf16(build::updateFeedUrl) : feedUrl;
    const QString version = currentVersion.isEmpty() ? QString::fromUtf16(build::appVersion) : currentVersion;
    // Captures copies because the factory can run after registerIn has returned, when references
    // to these locals would dangle.
    registry.putLazy<UpdateFeedChecker>(
        [url, version] { return std::make_shared<UpdateFeedChecker>(url, version); });
    return controller;
}

} // namespace orvane
