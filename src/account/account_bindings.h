#pragma once

#include "l10n/app_localizations.h"

namespace orvane {

class ServiceRegistry;

/// Registers the account entries, each created on its first lookup and then kept: AccountApi
/// over the registered KernelApiHttpClient, ProfileController, PasswordChangeController (which
/// signs out through the registered AuthController) and UsageController.
struct AccountBindings {
    static void registerIn(ServiceRegistry& registry, LocalizationsProvider texts = {});
};

} // namespace orvane
