#pragma once

namespace orvane {

class ServiceRegistry;

/// Registers ThemeController (dark until its stored mode is loaded) and LocaleController
/// (system until loaded; the load starts right after registration), then ShellController.
struct ShellBindings {
    static void registerIn(ServiceRegistry& registry);
};

} // namespace orvane
