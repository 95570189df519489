#pragma once

#include "startup/client_bootstrap.h"

#include <QString>

class QQmlApplicationEngine;

namespace orvane {

class LifecycleReconnector;
class PlatformChannels;
class ServiceRegistry;
class WindowLifecycle;

/// Fills `registry` in start-up order with the app's entries around the engine's: consent
/// first, then configuration, workspaces, auth, transport, conversations, chat, dispatcher,
/// updates, theme, language and shell. The preference and keychain stores must already be
/// in it. `lockedServerUrl` replaces the built-in locked server and `draftsFile` the drafts
/// file in the app's data folder (tests only).
QString bootstrapApp(ServiceRegistry& registry, std::optional<QString> lockedServerUrl = std::nullopt,
    std::optional<QString> draftsFile = std::nullopt);

/// The app's entry: the start-up sequence with the host's facilities, then the root view
/// handed to `engine`. Returns false when the root view did not load. `lockedServerUrl`
/// replaces the built-in locked server (benchmarks, which run their kernel on a free port).
bool appMain(QQmlApplicationEngine& engine, PlatformChannels& channels,
    std::optional<QString> lockedServerUrl = std::nullopt);

/// Feeds the chat's reconnector from the desktop: hidden and paused mark the app as away,
/// resumed brings the connection and the open conversation up to date.
void followDesktopLifecycle(WindowLifecycle& source, LifecycleReconnector& reconnector);

/// The facilities the host registered (valid once appMain ran).
[[nodiscard]] PlatformChannels& appChannels();

} // namespace orvane
