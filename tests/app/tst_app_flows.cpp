// Starts orvane-kernel with its demo accounts on a free loopback port and the app's start-up
// against it (in-memory preference and keychain stores), then runs the QML flows.
#include "auth/application/auth_controller.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "startup/app_main.h"
#include "transport/live_transport.h"
#include "transport/tenant_event_dispatcher.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QtQuickTest>

using namespace Qt::StringLiterals;

namespace {

const QString kDemoPassword = u"flows-demo-password"_s;

/// What the flows check beside the screens: the live connection and the dispatcher.
class AppProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString liveState() const
    {
        return orvane::liveStateName(orvane::appRegistry().find<orvane::LiveTransport>().state());
    }
    Q_INVOKABLE bool dispatcherStarted() const
    {
        return orvane::appRegistry().find<orvane::TenantEventDispatcher>().isStarted();
    }
    Q_INVOKABLE QString environment(const QString& name) const { return qEnvironmentVariable(name.toLocal8Bit().constData()); }
    /// Makes the folder (and the folders above it) if it is missing; true when it exists.
    Q_INVOKABLE bool makePath(const QString& path) const { return QDir().mkpath(path); }
    /// Forgets the active workspace, so the next window starts with the onboarding screen.
    Q_INVOKABLE void forgetActiveWorkspace() const
    {
        orvane::appRegistry().find<orvane::PreferenceStore>().remove(u"orvane.active_workspace_id"_s);
    }
    Q_INVOKABLE QString preference(const QString& key) const
    {
        return orvane::appRegistry().find<orvane::PreferenceStore>().value(key).toString();
    }
    /// Whether the chat screens' library is mapped into this process, and their modules'
    /// files are among the resources.
    Q_INVOKABLE bool chatScreensLoaded() const
    {
        QFile maps(u"/proc/self/maps"_s);
        const bool mapped = maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/orvane_chat_screens.so");
        return mapped && QFile::exists(u":/Orvane/Chat/qmldir"_s);
    }
    Q_INVOKABLE bool chatScreensResourcesPresent() const { return QFile::exists(u":/Orvane/Chat/qmldir"_s); }
    Q_INVOKABLE bool adminResourcesPresent() const { return QFile::exists(u":/Orvane/Admin/qmldir"_s); }
};

} // namespace

// What the host does before the application object exists, so a policy page's web view
// starts the same way as in the app.
void prepareLikeTheHost()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}
Q_CONSTRUCTOR_FUNCTION(prepareLikeTheHost)

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        m_kernel.setProcessChannelMode(QProcess::SeparateChannels);
        // At the kernel's own pace: no flow here waits for an answer, and the screen tour
        // photographs the WeChat link while its code is shown (seconds, not milliseconds).
        m_kernel.start(QStringLiteral(ORVANE_KERNEL_BINARY),
            { u"--listen"_s, u"127.0.0.1:0"_s, u"--seed-demo"_s, u"--demo-password"_s, kDemoPassword });
        if (!m_kernel.waitForStarted())
            qFatal("orvane-kernel did not start");
        const QRegularExpression listening(uR"(listening on (http://\S+))"_s);
        QString output;
        QDeadlineTimer deadline(15000);
        while (!listening.match(output).hasMatch() && !deadline.hasExpired()) {
            m_kernel.waitForReadyRead(200);
            output += QString::fromUtf8(m_kernel.readAllStandardOutput());
        }
        m_server = listening.match(output).captured(1);
        if (m_server.isEmpty())
            qFatal("orvane-kernel did not report its address");

        m_registry.put<orvane::PreferenceStore>(std::make_shared<orvane::MemoryPreferenceStore>());
        m_registry.put<orvane::SecureStore>(std::make_shared<orvane::MemorySecureStore>());
        orvane::bootstrapApp(m_registry, m_server, m_data.filePath(u"drafts.json"_s));
        orvane::setAppRegistry(&m_registry);
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(u"qrc:/"_s);
        engine->rootContext()->setContextProperty(u"demoPassword"_s, kDemoPassword);
        engine->rootContext()->setContextProperty(u"kernelUrl"_s, m_server);
        engine->rootContext()->setContextProperty(u"appProbe"_s, &m_probe);
    }

    void cleanupTestCase()
    {
        m_kernel.terminate();
        m_kernel.waitForFinished(5000);
    }

private:
    QProcess m_kernel;
    QString m_server;
    QTemporaryDir m_data;
    orvane::ServiceRegistry m_registry;
    AppProbe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(app_flows, Setup)

#include "tst_app_flows.moc"
