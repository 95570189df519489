#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "support/quick_language.h"
#include "support/test_http_server.h"
#include "updates/updates_bindings.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace Qt::StringLiterals;
using namespace orvane;

/// An update feed on loopback whose answer each test chooses; the app is version 0.1.0.
class Fixture : public QObject {
    Q_OBJECT
public:
    /// Chinese texts (true) or English (false), as when the user switches language.
    Q_INVOKABLE void useChinese(bool chinese) { language.useChinese(chinese); }

    Fixture() { UpdatesBindings::registerIn(registry, server.baseUrl() + u"/appcast.xml"_s, u"0.1.0"_s); }

    /// The feed lists one release with this version and download page.
    Q_INVOKABLE void serveRelease(const QString& version, const QString& page)
    {
        const QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
            "<channel><title>Orvane</title><item><title>Orvane %1</title>"
            "<sparkle:shortVersionString>%1</sparkle:shortVersionString><link>%2</link>"
            "</item></channel></rss>")
                                .arg(version, page.toHtmlEscaped());
        server.onRaw(u"/appcast.xml"_s, 200, xml.toUtf8(), "application/rss+xml");
    }
    /// The feed answers with an HTTP status and no feed.
    Q_INVOKABLE void serveStatus(int status) { server.onRaw(u"/appcast.xml"_s, status, "nope", "text/plain"); }
    /// The feed keeps the request unanswered.
    Q_INVOKABLE void serveNothing() { server.onNoAnswer(u"/appcast.xml"_s); }
    Q_INVOKABLE int requestCount() const { return server.count(u"/appcast.xml"_s); }

    test::TestHttpServer server;
    ServiceRegistry registry;
    test::QuickLanguage language;
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // The fixture needs the application object (its sockets and timers), which the test
    // main makes only after this object.
    void applicationAvailable() { m_fixture = std::make_unique<Fixture>(); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(u"qrc:/"_s);
        setAppRegistry(&m_fixture->registry);
        engine->rootContext()->setContextProperty(u"Fixture"_s, m_fixture.get());
        m_fixture->language.setEngine(engine);
    }

private:
    std::unique_ptr<Fixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(update_screens, Setup)
#include "setup.moc"
