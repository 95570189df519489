// Exporting a long conversation from the chat page against orvane-kernel on loopback: the
// kernel seeds a conversation of many transcript pages, the page opens it (only its newest
// page), and the export loads every older one before it writes the file. With
// ORVANE_EXPORT_KEEP=<folder> the exported files are kept there to look at (under xvfb with
// ORVANE_EXPORT_SETTLE_MS=5000 the chart has drawn a frame by then).
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "root_surface/root_models.h"
#include "startup/app_main.h"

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

const QString kDemoPassword = u"chat-export-demo-password"_s;
constexpr int kSeededMessages = 260;

class ExportProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString seededId MEMBER seededId CONSTANT)
    Q_PROPERTY(int seededMessages READ seededMessages CONSTANT)
    /// ORVANE_EXPORT_SETTLE_MS: how long to let a chart draw before exporting (0 in the suite).
    Q_PROPERTY(int settleMs READ settleMs CONSTANT)
public:
    using QObject::QObject;
    QString seededId;
    QTemporaryDir dir;
    [[nodiscard]] int seededMessages() const { return kSeededMessages; }
    [[nodiscard]] int settleMs() const { return qEnvironmentVariableIntValue("ORVANE_EXPORT_SETTLE_MS"); }
    Q_INVOKABLE QUrl fileUrl(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }
    Q_INVOKABLE QString read(const QString& name) const
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (const QString keep = qEnvironmentVariable("ORVANE_EXPORT_KEEP"); !keep.isEmpty() && QDir().mkpath(keep)) {
            QFile::remove(QDir(keep).filePath(name));
            QFile::copy(dir.filePath(name), QDir(keep).filePath(name));
        }
        return QString::fromUtf8(bytes);
    }
    /// ORVANE_EXPORT_KEEP (made if missing), or empty.
    Q_INVOKABLE QString keepFolder() const
    {
        const QString keep = qEnvironmentVariable("ORVANE_EXPORT_KEEP");
        return !keep.isEmpty() && QDir().mkpath(keep) ? keep : QString();
    }
    /// How often `pattern` (a regular expression) matches in `text`.
    Q_INVOKABLE int count(const QString& text, const QString& pattern) const
    {
        const QRegularExpression expression(pattern);
        int n = 0;
        for (auto it = expression.globalMatch(text); it.hasNext(); it.next())
            ++n;
        return n;
    }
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
        if (!startKernel())
            qFatal("orvane-kernel did not start");
        m_registry.put<orvane::PreferenceStore>(std::make_shared<orvane::MemoryPreferenceStore>());
        m_registry.put<orvane::SecureStore>(std::make_shared<orvane::MemorySecureStore>());
        orvane::bootstrapApp(m_registry, m_url, m_data.filePath(u"drafts.json"_s));
        orvane::setAppRegistry(&m_registry);
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // The tests import the chat modules themselves, before any chat page is opened.
        if (!orvane::ChatScreens::instance().load())
            qFatal("the chat screens' library did not load");
        engine->addImportPath(u"qrc:/"_s);
        engine->rootContext()->setContextProperty(u"demoPassword"_s, kDemoPassword);
        engine->rootContext()->setContextProperty(u"exportProbe"_s, &m_probe);
    }

    void cleanupTestCase()
    {
        m_kernel.terminate();
        m_kernel.waitForFinished(5000);
    }

private:
    bool startKernel()
    {
        m_kernel.setProcessChannelMode(QProcess::SeparateChannels);
        m_kernel.start(QStringLiteral(ORVANE_KERNEL_BINARY),
            { u"--listen"_s, u"127.0.0.1:0"_s, u"--seed-demo"_s, u"--demo-password"_s, kDemoPassword, u"--seed-conversation"_s,
                u"member@demo.orvane.test:%1:Long <export> & more"_s.arg(kSeededMessages) });
        if (!m_kernel.waitForStarted())
            return false;
        const QRegularExpression listening(uR"(listening on (http://\S+))"_s);
        const QRegularExpression seeded(uR"(seeded conversation (\S+) for)"_s);
        QString output;
        QDeadlineTimer deadline(15000);
        while (!listening.match(output).hasMatch() && !deadline.hasExpired()) {
            m_kernel.waitForReadyRead(200);
            output += QString::fromUtf8(m_kernel.readAllStandardOutput());
        }
        m_url = listening.match(output).captured(1);
        m_probe.seededId = seeded.match(output).captured(1);
        return !m_url.isEmpty() && !m_probe.seededId.isEmpty();
    }

    QProcess m_kernel;
    QString m_url;
    QTemporaryDir m_data;
    orvane::ServiceRegistry m_registry;
    ExportProbe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(chat_export, Setup)

#include "tst_chat_export.moc"
