/*
 * Holds a plain, non-owning pointer to the one registry the screens share, so that registry must
 * outlive every use through appRegistry().
 */
#include "core/registry/app_registry.h"

#include <QtGlobal>

namespace orvane {

namespace {
ServiceRegistry* g_registry = nullptr;
}

void setAppRegistry(ServiceRegistry* registry) { g_registry = registry; }

ServiceRegistry& appRegistry()
{
    if (!g_registry)
        qFatal("appRegistry: no registry set before the screens were created");
    return *g_registry;
}

bool hasAppRegistry() { return g_registry != nullptr; }

} // namespace orvane
