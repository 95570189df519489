#pragma once

#include "l10n/app_localizations.h"

#include <QString>

#include <functional>
#include <optional>

namespace orvane {

class ServiceRegistry;

/// Fills the registry with every engine entry in start-up order, after the platform
/// facilities (PreferenceStore, SecureStore) are registered: the configuration with the locked
/// server as base URL, the workspace store and onboarding, the auth entries, the live
/// transport (its token refresher asks the auth controller), the conversation list, MCP status,
/// the chat entries, the tenant event dispatcher, then the theme and language controllers.
/// Screens (consent, account, administration, updates, shell) register around it in the app.
/// Returns the console line it wrote: "[orvane] starting; baseUrl=… wsBase=…".
/// The app's screen-side entries go in through the hooks: `first` runs before the configuration
/// is registered (the consent controller), `beforeShell` before the theme and language
/// controllers (account, administration, updates).
struct BootstrapHooks {
    std::function<void(ServiceRegistry&)> first;
    std::function<void(ServiceRegistry&)> beforeShell;
    /// Replaces the built-in locked server (tests that run a kernel on a free port).
    std::optional<QString> lockedServerUrl;
};
QString bootstrapClient(ServiceRegistry& registry, LocalizationsProvider texts = {}, const BootstrapHooks& hooks = {});

} // namespace orvane
