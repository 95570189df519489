#pragma once

#include "l10n/app_localizations.h"

namespace orvane {

class ServiceRegistry;

/// Registers the administration entries, each created on its first lookup and then kept:
/// AdminApi over the registered KernelApiHttpClient, then AdminController.
struct AdminBindings {
    static void registerIn(ServiceRegistry& registry, LocalizationsProvider texts = {});
};

} // namespace orvane
