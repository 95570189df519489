#pragma once

namespace orvane {

class ServiceRegistry;

/// The registry the screens' QML singletons are created from. The app sets it once at start,
/// before the first QML engine exists; Quick tests set their own.
void setAppRegistry(ServiceRegistry* registry);
/// The registry set above; calling it before one is set is a programming error (it aborts).
[[nodiscard]] ServiceRegistry& appRegistry();
[[nodiscard]] bool hasAppRegistry();

} // namespace orvane
