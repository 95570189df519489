#pragma once

class QQmlApplicationEngine;
class QQuickWindow;

namespace orvane::host {

/// Process set-up that must precede the application object (the web view's scene graph).
void prepareProcess();
/// Names, version, quitting with the last window.
void configureApplication();
/// Registers the platform facilities, runs the app's start-up and sets up its main window
/// (minimum size, application menu). Returns the window, or nullptr when the app did not load.
QQuickWindow* startApp(QQmlApplicationEngine& engine);

} // namespace orvane::host
