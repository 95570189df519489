/*
 * Creates the MCP status controller and hands it to the service registry as a shared pointer.
 */
#include "realtime/realtime_bindings.h"

#include "core/registry/service_registry.h"
#include "realtime/mcp_status_controller.h"

namespace orvane {

void RealtimeBindings::registerMcpStatus(ServiceRegistry& registry)
{
    registry.put(std::make_shared<McpStatusController>());
}

} // namespace orvane
