#pragma once

namespace orvane {

class ServiceRegistry;

/// McpStatusController, before the chat controller that feeds it.
struct RealtimeBindings {
    static void registerMcpStatus(ServiceRegistry& registry);
};

} // namespace orvane
