// The interactive visual host with the real web engine (offscreen, without the engine's
// sandbox as CI runs as root): a loopback server that counts every connection a page makes,
// and the clipboard the page must not read.
#include "platform/web_sandbox.h"
#include "richtext/visuals/visual_package_codec.h"
#include "support/quick_language.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtQuickTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
void initWebEngine() { QtWebEngineQuick::initialize(); }
Q_CONSTRUCTOR_FUNCTION(initWebEngine)
} // namespace

class VisualTestHooks : public QObject {
    Q_OBJECT
public:
    /// A loopback address nothing should ever reach from a visual page.
    Q_INVOKABLE QString trapUrl() const { return u"http://127.0.0.1:%1"_s.arg(m_trap->serverPort()); }
    /// Connects to the trap once, as anything on this machine could.
    Q_INVOKABLE void knock()
    {
        auto* socket = new QTcpSocket(this);
        connect(socket, &QTcpSocket::connected, socket, &QTcpSocket::disconnectFromHost);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->connectToHost(QHostAddress::LocalHost, m_trap->serverPort());
    }
    /// Connections the trap server accepted so far.
    Q_INVOKABLE int trapConnections() const { return m_connections; }
    Q_INVOKABLE QString allowedHost() const { return orvane::visuals::VisualPackageCodec::allowedOriginHost(); }
    Q_INVOKABLE void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    Q_INVOKABLE QString clipboard() const { return QGuiApplication::clipboard()->text(); }
    /// Chinese texts (true) or English (false), as when the user switches language.
    Q_INVOKABLE void useChinese(bool chinese) { language.useChinese(chinese); }
    /// What assistive technology reads of `item`: "<role> <name>", the role as QAccessible's
    /// number (what the AT-SPI bridge serves).
    Q_INVOKABLE QString accessible(QObject* item) const
    {
        QAccessibleInterface* node = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return node ? QString::number(node->role()) + u' ' + node->text(QAccessible::Name) : QString();
    }
    orvane::test::QuickLanguage language;

    Q_INVOKABLE void setSandboxMissing(bool missing)
    {
        orvane::overrideWebSandbox(missing ? orvane::WebSandbox::missing : orvane::WebSandbox::disabledByUser);
    }

    void listen()
    {
        m_trap = std::make_unique<QTcpServer>();
        m_trap->listen(QHostAddress::LocalHost, 0);
        connect(m_trap.get(), &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_trap->nextPendingConnection()) {
                ++m_connections;
                socket->close();
                socket->deleteLater();
            }
        });
    }

private:
    std::unique_ptr<QTcpServer> m_trap;
    int m_connections = 0;
};

class VisualSetup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() { m_hooks.listen(); }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(u"qrc:/"_s);
        engine->rootContext()->setContextProperty(u"visualTest"_s, &m_hooks);
        m_hooks.language.setEngine(engine);
    }

private:
    VisualTestHooks m_hooks;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_visual_web, VisualSetup)
#include "web_setup.moc"
