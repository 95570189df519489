/*
 * Registers the administration API and its controller as lazy entries. The factories look up what
 * they depend on when they run, through a captured registry pointer, so the registry must outlive
 * them.
 */
#include "admin/admin_bindings.h"

#include "admin/application/admin_controller.h"
#include "admin/data/admin_api.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"

#include <memory>

namespace orvane {

void AdminBindings::registerIn(ServiceRegistry& registry, LocalizationsProvider texts)
{
    ServiceRegistry* r = &registry;
    registry.putLazy<AdminApi>([r] { return std::make_shared<AdminApi>(r->find<KernelApiHttpClient>()); });
    registry.putLazy<AdminController>(
        [r, texts] { return std::make_shared<AdminController>(r->find<AdminApi>(), texts); });
}

} // namespace orvane
