/*
 * Puts the transport and its event dispatcher into the registry in two steps; registerIn must come
 * first, because the dispatcher is built with a reference to the registered transport.
 */
#include "transport/transport_bindings.h"

#include "core/registry/service_registry.h"
#include "transport/tenant_event_dispatcher.h"

namespace orvane {

LiveTransport& TransportBindings::registerIn(ServiceRegistry& registry, const KernelApiConfig& config, TokenRefresher refresher)
{
    auto& transport = registry.put(std::make_shared<LiveTransport>(config));
    transport.setTokenRefresher(std::move(refresher));
    return transport;
}

void TransportBindings::registerDispatcher(ServiceRegistry& registry)
{
    registry.put(std::make_shared<TenantEventDispatcher>(registry.find<LiveTransport>()));
}

} // namespace orvane
