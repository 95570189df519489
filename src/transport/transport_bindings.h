#pragma once

#include "transport/live_transport.h"

namespace orvane {

class ServiceRegistry;
struct KernelApiConfig;

/// The live transport and the controller that listens to its tenant-wide events.
struct TransportBindings {
    /// LiveTransport, registered permanently; `refresher` renews the access token (the auth
    /// controller's, handed in by the start-up).
    static LiveTransport& registerIn(ServiceRegistry& registry, const KernelApiConfig& config, TokenRefresher refresher);
    /// TenantEventDispatcher, after every controller that listens to it.
    static void registerDispatcher(ServiceRegistry& registry);
};

} // namespace orvane
