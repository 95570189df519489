/*
 * Puts a ConsentController into the registry and loads it at once, so the caller receives it with
 * the stored agreement already read.
 */
#include "privacy/privacy_bindings.h"

#include "core/registry/service_registry.h"
#include "privacy/application/consent_controller.h"
#include "privacy/data/consent_store.h"

namespace orvane {

ConsentController& PrivacyBindings::registerIn(ServiceRegistry& registry, std::shared_ptr<ConsentStore> store)
{
    auto& controller = registry.put(std::make_shared<ConsentController>(std::move(store)));
    controller.load();
    return controller;
}

} // namespace orvane
