#pragma once

#include "onboarding/application/onboarding_controller.h"

#include <memory>
#include <optional>

namespace orvane {

class PreferenceStore;
class ServiceRegistry;

/// What start-up has after the workspace steps: the opened store and the locked server's URL.
struct WorkspaceStartup {
    std::shared_ptr<WorkspaceStore> store;
    QString lockedServerUrl;
};

struct OnboardingBindings {
    /// The start-up steps before the registry is filled: opens the workspace store, takes the
    /// locked server from the catalog, and makes sure a workspace is active.
    /// `lockedServer` replaces the catalog's locked server (tests against a kernel on a free port).
    static WorkspaceStartup prepare(PreferenceStore& preferences, std::optional<QString> lockedServer = std::nullopt);

    /// Registers the WorkspaceStore and the OnboardingController (both permanent). Connecting
    /// to a server sets the base URL of the KernelApiHttpClient (looked up in the registry
    /// when it happens, as it is registered later) and then calls `applyToTransport` (the
    /// live transport's setBaseUrl).
    static OnboardingController& registerIn(ServiceRegistry& registry, std::shared_ptr<WorkspaceStore> store,
        OnboardingController::BaseUrlApplier applyToTransport = {});
};

} // namespace orvane
