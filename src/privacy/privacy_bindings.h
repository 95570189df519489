#pragma once

#include <memory>

namespace orvane {

class ConsentController;
class ConsentStore;
class ServiceRegistry;

struct PrivacyBindings {
    /// Registers the ConsentController over the opened store (permanently) and loads the
    /// stored agreement; the permission sheet is installed later by the screens.
    static ConsentController& registerIn(ServiceRegistry& registry, std::shared_ptr<ConsentStore> store);
};

} // namespace orvane
