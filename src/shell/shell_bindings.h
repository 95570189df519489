#pragma once

namespace orvane {

class ServiceRegistry;

/// Registers ThemeController (dark until its stored mode is loaded) and LocaleController
/// (system until loaded; the load starts right after registration).
struct ShellBindings {
    static void registerIn(ServiceRegistry& registry);
};

} // namespace orvane
