#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "platform/web_sandbox.h"
#include "privacy/application/consent_controller.h"
#include "privacy/data/consent_store.h"
#include "support/test_http_server.h"

#include <QDesktopServices>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
// The policy viewer's web view needs this before the application object exists.
void initWebEngine()
{
    QtWebEngineQuick::initialize();
}
Q_CONSTRUCTOR_FUNCTION(initWebEngine)
} // namespace

/// Lets the QML tests look at and reset what the consent controller stored.
class ConsentTestHooks : public QObject {
    Q_OBJECT
public:
    ConsentTestHooks(PreferenceStore& preferences, ConsentController& controller)
        : m_preferences(preferences)
        , m_controller(controller)
    {
    }

    /// Back to a first start that has not read the store yet.
    Q_INVOKABLE void reset()
    {
        m_controller.withdraw();
        m_controller.acceptedVersion.set(std::nullopt);
    }
    Q_INVOKABLE void load() { m_controller.load(); }
    Q_INVOKABLE void store(const QString& key, const QVariant& value) { m_preferences.setValue(key, value); }
    /// The stored text of a key; "" when absent.
    Q_INVOKABLE QString stored(const QString& key) const
    {
        const QVariant value = m_preferences.value(key);
        return value.isValid() ? value.toString() : QString();
    }
    Q_INVOKABLE bool hasKey(const QString& key) const { return m_preferences.contains(key); }
    /// -1 while nothing is loaded.
    Q_INVOKABLE int acceptedVersion() const { return m_controller.acceptedVersion.get().value_or(-1); }
    /// A loopback server with a policy page at "/policy", one with links at "/links" and a
    /// 404 page at "/missing".
    Q_INVOKABLE QString policyServer() const { return m_server->baseUrl(); }
    /// Web content on (the engine runs without its sandbox, as in CI) or off (no sandbox).
    Q_INVOKABLE void setSandboxMissing(bool missing)
    {
        overrideWebSandbox(missing ? WebSandbox::missing : WebSandbox::disabledByUser);
    }
    /// Addresses handed to the system browser so far.
    Q_INVOKABLE QStringList openedExternally() const { return m_opened; }
    Q_INVOKABLE void openUrl(const QUrl& url) { m_opened.append(url.toString()); }

    std::unique_ptr<test::TestHttpServer> m_server;

private:
    QStringList m_opened;
    PreferenceStore& m_preferences;
    ConsentController& m_controller;
};

class PrivacySetup : public QObject {
    Q_OBJECT
public:
    PrivacySetup()
    {
        auto& preferences = m_registry.put<PreferenceStore>(std::make_shared<MemoryPreferenceStore>());
        auto& controller = m_registry.put(std::make_shared<ConsentController>(ConsentStore::open(preferences)));
        m_hooks = std::make_unique<ConsentTestHooks>(preferences, controller);
        setAppRegistry(&m_registry);
    }
    ~PrivacySetup() override
    {
        QDesktopServices::unsetUrlHandler(u"http"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
    }

public Q_SLOTS:
    /// Sockets need the application's event loop, which exists only from here on.
    void applicationAvailable()
    {
        m_hooks->m_server = std::make_unique<test::TestHttpServer>();
        m_hooks->m_server->onRaw(u"/policy"_s, 200,
            "<html><body><h1>Privacy Policy</h1><p>What we collect.</p></body></html>", "text/html");
        m_hooks->m_server->onRaw(u"/missing"_s, 404, "<html><body>Not here</body></html>", "text/html");
        m_hooks->m_server->onRaw(u"/links"_s, 200,
            "<html><body><a id='inside' href='/policy'>Our policy</a>"
            "<a id='outside' href='http://localhost:1/elsewhere'>Elsewhere</a></body></html>",
            "text/html");
        // The system browser, as far as the app can tell.
        QDesktopServices::setUrlHandler(u"http"_s, m_hooks.get(), "openUrl");
        QDesktopServices::setUrlHandler(u"https"_s, m_hooks.get(), "openUrl");
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(u"qrc:/"_s);
        engine->rootContext()->setContextProperty(u"consentTest"_s, m_hooks.get());
    }

private:
    ServiceRegistry m_registry;
    std::unique_ptr<ConsentTestHooks> m_hooks;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_privacy_qml, PrivacySetup)
#include "quick_setup.moc"
