#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "sessions/application/sessions_controller.h"
#include "sessions_backend.h"
#include "support/quick_language.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest>

#include <ctime>

using namespace Qt::StringLiterals;
using namespace orvane;
using namespace orvane::test;

/// What the list screen under test talks to: a conversation list served on loopback, the
/// REST client and a SessionsController over it, registered where the screen's model looks.
class Fixture : public QObject {
    Q_OBJECT
    /// Folder for pictures of the screen, from ORVANE_SESSIONS_SHOTS; empty when none are wanted.
    Q_PROPERTY(QString shotsDir READ shotsDir CONSTANT)
public:
    Fixture()
    {
        m_controller = &registry.put(std::make_shared<SessionsController>(client.api));
    }

    [[nodiscard]] QString shotsDir() const { return qEnvironmentVariable("ORVANE_SESSIONS_SHOTS"); }

    /// Chinese texts (true) or English (false), as when the user switches language.
    Q_INVOKABLE void useChinese(bool chinese) { language.useChinese(chinese); }

    /// Nothing on the server and nothing listed; no failures, no delays.
    Q_INVOKABLE void reset()
    {
        // Paths of removed rows stay served: they answer 404.
        backend.rows.clear();
        backend.server.clearRequests();
        backend.listFailure.reset();
        backend.mutationFailure.reset();
        backend.listDelays.clear();
        m_controller->items.remove(0, m_controller->items.size());
        m_controller->nextCursor.set(std::nullopt);
        m_controller->error.set(std::nullopt);
    }

    /// Adds a row on the server (at the end of its order).
    Q_INVOKABLE void addRow(const QVariantMap& fields)
    {
        QJsonObject row = SessionsBackend::row(fields.value(u"sessionId"_s).toString(),
            fields.value(u"lastSeenAt"_s, u"2026-03-01T10:00:00Z"_s).toString(), fields.value(u"pinned"_s).toBool());
        for (const char* key : { "title", "firstPrompt", "channel" }) {
            const QString name = QString::fromLatin1(key);
            if (fields.contains(name))
                row.insert(name, fields.value(name).toString());
        }
        backend.add(row);
    }
    /// `count` untitled rows "s0", "s1", … newest first.
    Q_INVOKABLE void addMany(int count) { backend.addMany(count); }

    /// Status of every list answer from now on; 0 answers normally again.
    Q_INVOKABLE void failLists(int status)
    {
        if (status)
            backend.listFailure = status;
        else
            backend.listFailure.reset();
    }
    /// Status of every rename, pin and delete from now on; 0 answers normally again.
    Q_INVOKABLE void failChanges(int status)
    {
        if (status)
            backend.mutationFailure = status;
        else
            backend.mutationFailure.reset();
    }
    /// The next list answer comes `ms` late.
    Q_INVOKABLE void delayNextList(int ms) { backend.listDelays = { ms }; }

    Q_INVOKABLE int listRequests() const { return backend.listRequests(); }
    /// The requests sent to one conversation's path, as "METHOD {json body}".
    Q_INVOKABLE QStringList requestsTo(const QString& sessionId) const
    {
        QStringList out;
        for (const auto& request : backend.server.requestsTo(u"/v1/sessions/"_s + sessionId)) {
            out.append(QString::fromLatin1(request.method) + u' '
                + QString::fromUtf8(QJsonDocument(request.json()).toJson(QJsonDocument::Compact)));
        }
        return out;
    }

    /// Saves a picture of the window holding `item` under shotsDir.
    Q_INVOKABLE bool saveShot(QQuickItem* item, const QString& name) const
    {
        if (!item || !item->window() || shotsDir().isEmpty())
            return false;
        return item->window()->grabWindow().save(shotsDir() + u'/' + name + u".png"_s);
    }

    SessionsBackend backend;
    SessionsClient client { backend.server.baseUrl() };
    ServiceRegistry registry;
    QuickLanguage language;

private:
    SessionsController* m_controller = nullptr;
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // The fixture's server needs the application object, which the test main makes after this.
    void applicationAvailable()
    {
        // Local time eight hours ahead of UTC, so the rows' times are known.
        qputenv("TZ", "CST-8");
        tzset();
        m_fixture = std::make_unique<Fixture>();
    }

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

QUICK_TEST_MAIN_WITH_SETUP(conversation_list_screen, Setup)
#include "setup.moc"
