#pragma once

#include "sessions/application/sessions_controller.h"

namespace orvane {

class ServiceRegistry;

/// Registers the conversation list in start-up order: SessionsApi (plain) over the registered
/// KernelApiHttpClient, then SessionsController (permanent).
struct SessionsBindings {
    static SessionsController& registerIn(ServiceRegistry& registry, LocalizationsProvider localizations = {});
};

} // namespace orvane
