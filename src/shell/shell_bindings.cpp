/*
 * Puts the shell's controllers into the registry, building the first two on the preference store
 * it finds there, so that store has to be registered before this runs.
 */
#include "shell/shell_bindings.h"

#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "shell/application/locale_controller.h"
#include "shell/application/shell_controller.h"
#include "shell/application/theme_controller.h"

namespace orvane {

void ShellBindings::registerIn(ServiceRegistry& registry)
{
    auto& preferences = registry.find<PreferenceStore>();
    registry.put(std::make_shared<ThemeController>(preferences, AppThemeMode::Dark));
    auto& locale = registry.put(std::make_shared<LocaleController>(preferences));
    locale.load();
    registry.put(std::make_shared<ShellController>());
}

} // namespace orvane
