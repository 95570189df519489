#include "host_window.h"

#include "app_main.h"
#include "core/build_settings.h"
#include "platform/desktop/desktop_facilities.h"
#include "platform/platform_channels.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <memory>
#include <thread>

QT_BEGIN_NAMESPACE
// Qt's process-wide OpenGL context that every window's context shares with (QtGui exports it;
// the web view's engine draws through it).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

using namespace Qt::StringLiterals;

namespace orvane::host {

namespace {

/// The application menu: "About Orvane", "Check for Updates…", a separator, "Quit Orvane".
void installApplicationMenu(QQmlApplicationEngine& engine, QQuickWindow& window)
{
    QQmlComponent component(&engine, QUrl(u"qrc:/host/ApplicationMenu.qml"_s));
    QObject* menuBar = component.createWithInitialProperties({ { u"window"_s, QVariant::fromValue(&window) } });
    if (!menuBar) {
        qWarning().noquote() << component.errorString();
        return;
    }
    menuBar->setParent(&window);
    QQmlProperty::write(&window, u"menuBar"_s, QVariant::fromValue(menuBar));
}

} // namespace

namespace {

/// Makes the shared OpenGL context the web view needs on a thread of its own, while the
/// interface loads: creating the first context loads and sets up the graphics driver, which
/// takes as long as loading the interface (with a software renderer, over 100 ms). Qt would
/// otherwise make it inside the application object's constructor, before anything else.
class SharedGlContext {
public:
    void start()
    {
        if (qt_gl_global_share_context())
            return;
        m_thread = std::thread([this] {
            auto context = std::make_unique<QOpenGLContext>();
            if (context->create())
                context->moveToThread(QCoreApplication::instance()->thread());
            else
                context.reset();
            m_context = std::move(context);
        });
    }

    /// Waits for the context and makes it the process's shared one; before any window shows.
    void finish()
    {
        if (!m_thread.joinable())
            return;
        m_thread.join();
        if (!m_context) {
            qWarning("Orvane: no shared OpenGL context; the web view will not show pages");
            return;
        }
        m_context->setParent(QCoreApplication::instance());
        // Qt warns that this attribute belongs before the application object, where it would
        // have made this same context itself, synchronously; that one warning is dropped.
        s_previousHandler = qInstallMessageHandler(dropLateShareAttributeWarning);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        qInstallMessageHandler(s_previousHandler);
        qt_gl_set_global_share_context(m_context.release());
    }

private:
    static void dropLateShareAttributeWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(u"AA_ShareOpenGLContexts"_s) && message.contains(u"must be set before"_s))
            return;
        if (s_previousHandler)
            s_previousHandler(type, context, message);
    }

    static inline QtMessageHandler s_previousHandler = nullptr;
    std::thread m_thread;
    std::unique_ptr<QOpenGLContext> m_context;
};

} // namespace

void prepareProcess()
{
    // The web view needs the OpenGL scene graph, chosen before the application object exists,
    // and a shared GL context, made in startApp() beside the interface's loading. The web
    // engine library itself is loaded, and its browser process started, only when a screen
    // first shows a web view.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

void configureApplication()
{
    QCoreApplication::setOrganizationName(u"Orvane"_s);
    QCoreApplication::setApplicationName(u"Orvane"_s);
    QCoreApplication::setApplicationVersion(QString::fromUtf16(build::appVersion));
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

QQuickWindow* startApp(QQmlApplicationEngine& engine)
{
    SharedGlContext sharedContext;
    sharedContext.start();
    // Joined before returning: no window is shown before the event loop runs.
    struct Finish {
        SharedGlContext& context;
        ~Finish() { context.finish(); }
    } finishBeforeReturning { sharedContext };

    static PlatformChannels channels;
    registerDesktopFacilities(channels, true);
    if (!appMain(engine, channels) || engine.rootObjects().isEmpty())
        return nullptr;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return nullptr;
    window->setMinimumSize(QSize(720, 560));
    installApplicationMenu(engine, *window);
    return window;
}

} // namespace orvane::host
