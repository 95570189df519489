#include "host_window.h"

#include "core/build_settings.h"
#include "platform/desktop/desktop_facilities.h"
#include "platform/platform_channels.h"
#include "startup/app_main.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QSGRendererInterface>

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

void prepareProcess()
{
    // The web view needs the OpenGL scene graph, chosen before the application object exists.
    // Its shared GL context is made, the web engine library loaded and its browser process
    // started only when a screen first shows a web view (WebViewSupport).
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

void configureApplication()
{
    QCoreApplication::setOrganizationName(u"Orvane"_s);
    QCoreApplication::setApplicationName(u"Orvane"_s);
    QCoreApplication::setApplicationVersion(QString::fromUtf16(build::appVersion));
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // The installed desktop entry's name: a Wayland compositor matches the window to the entry
    // (its name and icon) by it. The icon comes from the icon theme, where the package puts it;
    // X11 docks read it from the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVANE_APP_ID));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ORVANE_APP_ID)));
}

QQuickWindow* startApp(QQmlApplicationEngine& engine, std::optional<QString> lockedServerUrl)
{
    static PlatformChannels channels;
    registerDesktopFacilities(channels, true);
    if (!appMain(engine, channels, std::move(lockedServerUrl)) || engine.rootObjects().isEmpty())
        return nullptr;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return nullptr;
    window->setMinimumSize(QSize(720, 560));
    installApplicationMenu(engine, *window);
    return window;
}

} // namespace orvane::host
