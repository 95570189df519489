#pragma once

#include <QString>

#include <optional>

class QQmlApplicationEngine;
class QQuickWindow;

namespace orvane::host {

/// Process set-up that must precede the application object (the web view's scene graph).
void prepareProcess();
/// Names, version, quitting with the last window.
void configureApplication();
/// Registers the platform facilities, runs the app's start-up and sets up its main window
/// (minimum size, application menu). Returns the window, or nullptr when the app did not load.
/// `lockedServerUrl` replaces the built-in server (benchmarks only).
QQuickWindow* startApp(QQmlApplicationEngine& engine, std::optional<QString> lockedServerUrl = std::nullopt);

} // namespace orvane::host
