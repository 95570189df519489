// A whole conversation through the app's screens against orvane-kernel on loopback. The kernel
// keeps its data and signing key in files, so the flow can stop it in the middle of a turn and
// start it again on the same address, as a server restart would. The chat screens' picture tour
// (tests/app/chat_tour) runs in this binary too.
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "root_surface/root_models.h"
#include "startup/app_main.h"
#include "transport/live_transport.h"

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

const QString kDemoPassword = u"chat-flow-demo-password"_s;

/// The kernel process, restartable on the address it first took.
class KernelControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// Starts the kernel; on the first start it picks a free port and keeps it.
    Q_INVOKABLE bool start()
    {
        const QString listen = m_address.isEmpty() ? u"127.0.0.1:0"_s : m_address;
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(ORVANE_KERNEL_BINARY),
            { u"--listen"_s, listen, u"--data"_s, m_dir.filePath(u"kernel.sqlite"_s), u"--jwt-secret-file"_s,
                m_dir.filePath(u"jwt.key"_s), u"--seed-demo"_s, u"--demo-password"_s, kDemoPassword,
                u"--stream-rate"_s, u"400"_s });
        if (!m_process.waitForStarted())
            return false;
        const QRegularExpression listening(uR"(listening on http://(\S+))"_s);
        QString output;
        QDeadlineTimer deadline(15000);
        while (!listening.match(output).hasMatch() && !deadline.hasExpired()) {
            m_process.waitForReadyRead(200);
            output += QString::fromUtf8(m_process.readAllStandardOutput());
        }
        const QString address = listening.match(output).captured(1);
        if (address.isEmpty())
            return false;
        m_address = address;
        return true;
    }
    Q_INVOKABLE void stop()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    [[nodiscard]] QString url() const { return u"http://"_s + m_address; }
    bool prepare()
    {
        QFile key(m_dir.filePath(u"jwt.key"_s));
        if (!m_dir.isValid() || !key.open(QIODevice::WriteOnly))
            return false;
        key.write(QByteArray(48, 'k'));
        return true;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_address;
};

class FlowProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString liveState() const
    {
        return orvane::liveStateName(orvane::appRegistry().find<orvane::LiveTransport>().state());
    }
    Q_INVOKABLE QString environment(const QString& name) const { return qEnvironmentVariable(name.toLocal8Bit().constData()); }
    /// Makes the folder (and the folders above it) if it is missing; true when it exists.
    Q_INVOKABLE bool makePath(const QString& path) const { return QDir().mkpath(path); }
};

} // namespace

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
        if (!m_kernel.prepare() || !m_kernel.start())
            qFatal("orvane-kernel did not start");
        m_registry.put<orvane::PreferenceStore>(std::make_shared<orvane::MemoryPreferenceStore>());
        m_registry.put<orvane::SecureStore>(std::make_shared<orvane::MemorySecureStore>());
        orvane::bootstrapApp(m_registry, m_kernel.url(), m_data.filePath(u"drafts.json"_s));
        orvane::setAppRegistry(&m_registry);
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // The tests import the chat modules themselves, before any chat page is opened.
        if (!orvane::ChatScreens::instance().load())
            qFatal("the chat screens' library did not load");
        engine->addImportPath(u"qrc:/"_s);
        engine->rootContext()->setContextProperty(u"demoPassword"_s, kDemoPassword);
        engine->rootContext()->setContextProperty(u"kernel"_s, &m_kernel);
        engine->rootContext()->setContextProperty(u"flowProbe"_s, &m_probe);
    }

    void cleanupTestCase() { m_kernel.stop(); }

private:
    KernelControl m_kernel;
    QTemporaryDir m_data;
    orvane::ServiceRegistry m_registry;
    FlowProbe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(chat_flow, Setup)

#include "tst_chat_flow.moc"
