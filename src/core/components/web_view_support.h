#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orvane {

/// What a screen calls before it first loads a web view. The web engine draws with OpenGL
/// through a process-wide shared context; nothing makes that context at start (a second GL
/// context costs memory, ~3 MB with a software renderer, that most sessions never use), so
/// the first web view makes it here, sharing with its window's scene graph context.
class WebViewSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// Makes sure the web engine can start in `window`: true when the shared context is in
    /// place (made now, made earlier, or not needed because the scene graph does not draw
    /// with OpenGL); false when it could not be made or when web content is off (no usable
    /// sandbox), and then no web view should load.
    Q_INVOKABLE static bool prepare(QQuickWindow* window);

    /// False when the process has no usable sandbox for the web engine (it runs as root, or
    /// without unprivileged user namespaces) and QTWEBENGINE_DISABLE_SANDBOX is not set: the
    /// engine would end the process, so no web view may be created.
    Q_INVOKABLE static bool webContentAllowed();

    /// Runs once, in the first prepare() that lets a web view load, before the web engine
    /// starts (start-up hands in what must be in place by then, such as URL schemes).
    static void setBeforeFirstWebView(std::function<void()> hook);
};

} // namespace orvane
