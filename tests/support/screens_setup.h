/*
 * Brings up a kernel process and a bootstrapped client for a Quick Test run and opens them to QML.
 * applicationAvailable does the slow work in a fixed order: start the process, read its address,
 * fill the registry, sign in, open the live connection; a stage that fails ends the run with
 * qFatal. qmlEngineAvailable then hands the probe to the engine, and cleanupTestCase stops the
 * process. The two recorders are shared: the registry offers them as PhotoSaver and ShareSheet,
 * while the probe reads their counts for QML.
 */
#pragma once

// The account, administration and WeChat screens in Qt Quick Test without the whole app:
// orvane-kernel on loopback (its WeChat simulator paced like a person scanning), the engine's
// registry with the account and administration entries, an administrator signed in with the
// live connection open, and a photo saver and share sheet that record what they were given.
// QML sees `probe` (what the platform got, the interface language, the environment).
#include "account/account_bindings.h"
#include "admin/admin_bindings.h"
#include "auth/application/auth_controller.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "platform/platform_facilities.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "privacy/data/consent_store.h"
#include "privacy/privacy_bindings.h"
#include "shell/application/locale_controller.h"
#include "startup/client_bootstrap.h"
#include "transport/live_transport.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>
#include <vector>

namespace orvane::test {

// The kernel's start arguments, the sign-in and the QML property demoPassword all take this one
// value, so they cannot drift apart.
inline const QString kScreensPassword = QStringLiteral("screens-demo-password");

class RecordingSaver final : public PhotoSaver {
public:
    QString savePng(const QByteArray& png, const QString& fileName) override
    {
        // The count rises before the data is looked at, so a save of empty data counts too. Such a
        // save returns an empty string; for other data the name a.png gives /pictures/a.png, and
        // no file is written.
        ++saved;
        return png.isEmpty() ? QString() : QStringLiteral("/pictures/") + fileName;
    }
    int saved = 0;
};

class RecordingShare final : public ShareSheet {
public:
    // Shared text leaves no trace, so the probe's shared() counts image files only.
    void shareText(const QString&) override { }
    bool shareImageFile(const QString& path, const QString&) override
    {
        files.append(path);
        return true;
    }
    QStringList files;
};

class ScreensProbe : public QObject {
    Q_OBJECT
public:
    ScreensProbe(RecordingSaver& saver, RecordingShare& share)
        : m_saver(saver)
        , m_share(share)
    {
    }
    Q_INVOKABLE int saved() const { return m_saver.saved; }
    Q_INVOKABLE int shared() const { return int(m_share.files.size()); }
    Q_INVOKABLE QString environment(const QString& name) const
    {
        // An unset variable and one set to nothing both come back as an empty string.
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    }
    Q_INVOKABLE QString preference(const QString& key) const
    {
        // The lookup goes through the application registry, which applicationAvailable sets near
        // its end, so QML can call this only after that.
        return appRegistry().find<PreferenceStore>().value(key).toString();
    }
    /// Switches every screen's texts to Chinese or back, as the root view does.
    Q_INVOKABLE void setChinese(bool chinese)
    {
        // The old translators come out first, so asking for Chinese twice in a row still leaves a
        // single set installed.
        for (auto& translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
        m_translators.clear();
        if (chinese) {
            const QStringList files = QDir(QStringLiteral(":/i18n")).entryList({ QStringLiteral("*_zh.qm") });
            for (const QString& file : files) {
                auto translator = std::make_unique<QTranslator>();
                // QCoreApplication does not own an installed translator, so the vector keeps it
                // alive. One that fails to load or install is destroyed at the end of its turn.
                if (translator->load(QStringLiteral(":/i18n/") + file) && QCoreApplication::installTranslator(translator.get()))
                    m_translators.push_back(std::move(translator));
            }
        }
        // The locale changes before retranslate, so the bindings that it evaluates again see the
        // new translators and the new locale together.
        appRegistry().find<LocaleController>().set(chinese ? AppLocale::Chinese : AppLocale::English);
        if (m_engine)
            m_engine->retranslate();
    }
    // Set by ScreensSetup::qmlEngineAvailable and not owned; while it is null, setChinese skips
    // the retranslation.
    QQmlEngine* m_engine = nullptr;

private:
    RecordingSaver& m_saver;
    RecordingShare& m_share;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

class ScreensSetup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        // The child process takes over this environment when it starts, so the variable has to be
        // set before start().
        qputenv("TMPDIR", m_data.path().toLocal8Bit());
        // Port 0 lets the system pick a free port, so runs side by side do not collide; the real
        // address is then known only from the kernel's output.
        m_kernel.start(QStringLiteral(ORVANE_KERNEL_BINARY),
            { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--seed-demo"),
                QStringLiteral("--demo-password"), kScreensPassword, QStringLiteral("--stream-rate"), QStringLiteral("40"),
                QStringLiteral("--pbkdf2-iterations"), QStringLiteral("2000") });
        if (!m_kernel.waitForStarted())
            qFatal("orvane-kernel did not start");
        const QRegularExpression listening(QStringLiteral(R"(listening on (http://\S+))"));
        QString output;
        QDeadlineTimer deadline(15000);
        // The address need not be in the first read, so the output is gathered and searched as a
        // whole. Each wait lasts up to 200 ms, and the loop gives up after about 15 seconds.
        while (!listening.match(output).hasMatch() && !deadline.hasExpired()) {
            m_kernel.waitForReadyRead(200);
            output += QString::fromUtf8(m_kernel.readAllStandardOutput());
        }
        // A failed match has an empty capture, which is how a timeout reaches the check below.
        const QString server = listening.match(output).captured(1);
        if (server.isEmpty())
            qFatal("orvane-kernel did not report its address");

        m_registry.put<PreferenceStore>(std::make_shared<MemoryPreferenceStore>());
        m_registry.put<SecureStore>(std::make_shared<MemorySecureStore>());
        BootstrapHooks hooks;
        hooks.lockedServerUrl = server;
        hooks.first = [](ServiceRegistry& r) {
            // This hook looks up the PreferenceStore while the bootstrap runs, which is why both
            // stores are put in before bootstrapClient is called.
            PrivacyBindings::registerIn(r, ConsentStore::open(r.find<PreferenceStore>()));
        };
        hooks.beforeShell = [](ServiceRegistry& r) {
            AccountBindings::registerIn(r);
            AdminBindings::registerIn(r);
        };
        bootstrapClient(m_registry, {}, hooks);
        m_registry.put<PhotoSaver>(m_saver);
        m_registry.put<ShareSheet>(m_share);
        // The registry is passed by pointer and stays a member here, so lookups through
        // appRegistry() depend on this object being alive.
        setAppRegistry(&m_registry);

        auto& auth = m_registry.find<AuthController>();
        // Signing in waits until the restore of a stored session has ended, so the two do not
        // overlap.
        QCoro::waitFor(auth.waitRestored());
        const QString email = QStringLiteral("admin@demo.orvane.test");
        if (!QCoro::waitFor(auth.login(email, kScreensPassword, false)))
            qFatal("could not sign in");
        auto& transport = m_registry.find<LiveTransport>();
        const QString token = auth.currentToken().value_or(QString());
        QCoro::waitFor(transport.connect(token));
        QDeadlineTimer connected(15000);
        // The end of the connect task is not taken as proof of an open connection; the state must
        // reach Authed. Processing events here lets the socket make progress during the wait.
        while (transport.state() != LiveState::Authed && !connected.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (transport.state() != LiveState::Authed)
            qFatal("the live connection did not open");
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        m_probe.m_engine = engine;
        // The context property does not take ownership; the probe stays a member of this object.
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), &m_probe);
        engine->rootContext()->setContextProperty(QStringLiteral("demoPassword"), kScreensPassword);
    }

    void cleanupTestCase()
    {
        m_kernel.terminate();
        // The process gets up to five seconds to end by itself; if it is still running when
        // m_kernel is destroyed, QProcess kills it.
        m_kernel.waitForFinished(5000);
    }

private:
    QProcess m_kernel;
    QTemporaryDir m_data;
    std::shared_ptr<RecordingSaver> m_saver = std::make_shared<RecordingSaver>();
    std::shared_ptr<RecordingShare> m_share = std::make_shared<RecordingShare>();
    // Members are initialised in the order of declaration, so the probe must stay below the two
    // recorders whose references it binds.
    ScreensProbe m_probe { *m_saver, *m_share };
    ServiceRegistry m_registry;
};

} // namespace orvane::test
