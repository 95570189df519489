/*
 * Wires the conversation list's services together through the registry: the HTTP client must
 * already be registered, and the controller is built on the API registered just before it.
 */
#include "sessions/sessions_bindings.h"

#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "sessions/data/sessions_api.h"

#include <memory>

namespace orvane {

SessionsController& SessionsBindings::registerIn(ServiceRegistry& registry, LocalizationsProvider localizations)
{
    auto& client = registry.find<KernelApiHttpClient>();
    auto& api = registry.put(std::make_shared<SessionsApi>(client), ServiceRegistry::Kind::Plain);
    return registry.put(std::make_shared<SessionsController>(api, std::move(localizations)));
}

} // namespace orvane
