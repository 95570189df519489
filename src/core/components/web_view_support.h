#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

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
    /// with OpenGL); false when it could not be made, and then no web view should load.
    Q_INVOKABLE static bool prepare(QQuickWindow* window);
};

} // namespace orvane
