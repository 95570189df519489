#pragma once

#include <QString>

namespace orvane {

class ServiceRegistry;
class UpdateController;

struct UpdatesBindings {
    /// Registers the UpdateController (permanent) and, created on first use, the
    /// UpdateFeedChecker that reads `feedUrl` (default: the build's update feed) and compares
    /// it with `currentVersion` (default: this build's version).
    static UpdateController& registerIn(ServiceRegistry& registry, const QString& feedUrl = {},
        const QString& currentVersion = {});
};

} // namespace orvane
