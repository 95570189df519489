#include "web_view_support.h"

#include "core/logging/orvane_logger.h"
#include "platform/web_sandbox.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <memory>
#include <utility>

QT_BEGIN_NAMESPACE
// Qt's process-wide OpenGL context that the web engine's contexts share with (QtGui exports it).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

QtMessageHandler s_previousHandler = nullptr;
std::function<void()> s_beforeFirstWebView;

// Qt warns that this attribute belongs before the application object, where it would make
// the shared context at once; that one warning is dropped.
void dropLateShareAttributeWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(u"AA_ShareOpenGLContexts"_s) && message.contains(u"must be set before"_s))
        return;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

} // namespace

bool WebViewSupport::webContentAllowed()
{
    return orvane::webContentAllowed();
}

void WebViewSupport::setBeforeFirstWebView(std::function<void()> hook)
{
    s_beforeFirstWebView = std::move(hook);
}

bool WebViewSupport::prepare(QQuickWindow* window)
{
    if (!webContentAllowed())
        return false;
    if (s_beforeFirstWebView)
        std::exchange(s_beforeFirstWebView, {})();
    if (qt_gl_global_share_context())
        return true;
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return true;

    // The window's scene graph context, when it has one already: the new context joins its
    // share group. Without one the new context stands alone, and the scene graph context made
    // later shares with it (Qt makes every window's context share with this one).
    QOpenGLContext* sceneContext = nullptr;
    if (window && window->isSceneGraphInitialized() && window->rendererInterface()) {
        sceneContext = static_cast<QOpenGLContext*>(window->rendererInterface()->getResource(
            window, QSGRendererInterface::OpenGLContextResource));
    }
    auto context = std::make_unique<QOpenGLContext>();
    if (sceneContext) {
        context->setShareContext(sceneContext);
        context->setFormat(sceneContext->format());
    }
    if (!context->create()) {
        OrvaneLogger::root().warn(u"web_view.shared_context_failed"_s);
        return false;
    }
    context->setParent(QCoreApplication::instance());
    s_previousHandler = qInstallMessageHandler(dropLateShareAttributeWarning);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(s_previousHandler);
    qt_gl_set_global_share_context(context.release());
    OrvaneLogger::root().info(u"web_view.shared_context_made"_s,
        { { u"with_scene_graph"_s, sceneContext != nullptr } });
    return true;
}

} // namespace orvane
