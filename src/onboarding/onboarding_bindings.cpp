/*
 * Wires onboarding into the application in two steps: prepare() yields the store and the locked
 * URL before there is a registry, and registerIn() then takes that store and builds the controller
 * on it.
 */
#include "onboarding/onboarding_bindings.h"

#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "onboarding/data/workspace_store.h"
#include "onboarding/domain/server_catalog.h"

namespace orvane {

WorkspaceStartup OnboardingBindings::prepare(PreferenceStore& preferences, std::optional<QString> lockedServer)
{
    auto store = WorkspaceStore::open(preferences);
    // A replacement is canonicalized but not resolved, so it must be a URL: a catalog code would
    // pass through unchanged.
    QString lockedServerUrl = lockedServer ? ServerCatalog::builtIn().canonicalize(*lockedServer) : ServerCatalog::builtIn().lockedServerUrl();
    ensureLockedWorkspace(*store, lockedServerUrl);
    return WorkspaceStartup { std::move(store), std::move(lockedServerUrl) };
}

OnboardingController& OnboardingBindings::registerIn(ServiceRegistry& registry,
    std::shared_ptr<WorkspaceStore> store, OnboardingController::BaseUrlApplier applyToTransport)
{
    auto& workspaces = registry.put(std::move(store));
    // The callback keeps a reference to the registry, which must therefore outlive the controller.
    auto apply = [&registry, applyToTransport = std::move(applyToTransport)](const QString& url) {
        registry.find<KernelApiHttpClient>().setBaseUrl(url);
        if (applyToTransport)
            applyToTransport(url);
    };
    return registry.put(std::make_shared<OnboardingController>(workspaces, std::move(apply)));
}

} // namespace orvane
