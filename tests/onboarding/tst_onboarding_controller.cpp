/*
 * Tests OnboardingController: what the user types is resolved to a server URL, saved as the active
 * workspace and handed to a callback that applies it. Each test looks at all three results, and a
 * refused input must leave the store and the callback untouched. Plain http to another machine
 * takes a detour through unencryptedServer, where it waits for connectUnencrypted or
 * cancelUnencrypted. The last test builds the same parts through OnboardingBindings and a
 * ServiceRegistry, to see that the REST client follows the chosen server.
 */
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "onboarding/application/onboarding_controller.h"
#include "onboarding/data/workspace_store.h"
#include "onboarding/domain/invite_url.h"
#include "onboarding/domain/server_catalog.h"
#include "onboarding/onboarding_bindings.h"
#include "platform/preference_store.h"

#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
const ServerCatalog& catalog()
{
    // A static local, since the controller is given the catalog's address and it has to outlive
    // each Fixture.
    static const ServerCatalog instance({ { u"pellow"_s, u"https://pellow.example.net:7443"_s },
        { u"orvane"_s, u"https://kernel.example.com"_s } });
    return instance;
}

// The order of members matters: the store refers to `preferences`, and the controller, built last
// and destroyed first, refers to the store and has callbacks that use `applied`, `now` and `ids`.
// The callbacks capture `this`, so a Fixture must stay where it was made.
struct Fixture {
    MemoryPreferenceStore preferences;
    WorkspaceStore store { preferences };
    QStringList applied;
    // The controller's clock: a test moves time by changing this value.
    QDateTime now { QDate(2026, 3, 7), QTime(9, 0), Qt::UTC };
    int ids = 0;
    OnboardingController controller { store, [this](const QString& url) { applied.append(url); },
        [this] { return now; }, [this] { return u"ws-%1"_s.arg(++ids); }, &catalog() };
};
} // namespace

class TestOnboardingController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectToServer_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("url"); // null: not a server
        QTest::addColumn<QString>("displayName");
        // Codes match in any case, and the display name is the catalog's spelling, not the typed
        // one.
        QTest::newRow("locked code in capitals") << u"PELLOW"_s << u"https://pellow.example.net:7443"_s << u"pellow"_s;
        QTest::newRow("primary code") << u" orvane "_s << u"https://kernel.example.com"_s << u"orvane"_s;
        QTest::newRow("catalogued URL") << u"https://kernel.example.com/login"_s << u"https://kernel.example.com"_s << u"orvane"_s;
        // A server outside the catalog is named after its host, without scheme or port.
        QTest::newRow("other server gets the port") << u"https://acme.example.org/x"_s << u"https://acme.example.org:7443"_s << u"acme.example.org"_s;
        QTest::newRow("other server with its port") << u"http://127.0.0.1:8080"_s << u"http://127.0.0.1:8080"_s << u"127.0.0.1"_s;
        QTest::newRow("unknown word") << u"blorp"_s << QString() << QString();
        // The input is empty but not null; the null `url` is what marks the row as a refusal.
        QTest::newRow("empty") << u""_s << QString() << QString();
    }
    void connectToServer()
    {
        QFETCH(QString, input);
        QFETCH(QString, url);
        QFETCH(QString, displayName);
        Fixture f;
        const bool connected = f.controller.connectToServer(input);
        QCOMPARE(connected, !url.isNull());
        if (url.isNull()) {
            QCOMPARE(f.controller.state.get(), OnboardingState::ErrorInvalidUrl);
            QVERIFY(f.applied.isEmpty());
            QCOMPARE(f.store.list().size(), 0);
            QCOMPARE(f.store.getActiveId(), std::nullopt);
            return;
        }
        QCOMPARE(f.controller.state.get(), OnboardingState::Connected);
        QCOMPARE(f.applied, QStringList({ url }));
        const QList<Workspace> saved = f.store.list();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().id, u"ws-1"_s);
        QCOMPARE(saved.first().serverUrl, url);
        QCOMPARE(saved.first().tenantId, QString());
        QCOMPARE(saved.first().displayName, displayName);
        QCOMPARE(saved.first().addedAt, f.now);
        // Comparing two QDateTime values compares moments, so a time read back as local time would
        // pass the line above. The time spec needs its own check.
        QCOMPARE(saved.first().addedAt.timeSpec(), Qt::UTC);
        QCOMPARE(f.store.getActiveId(), std::optional<QString>(u"ws-1"_s));
    }

    // Plain http to another machine would carry the password in clear: such a server waits
    // for the user's word and is used only after it.
    void plainHttpToAnotherMachineWaits_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("waits");
        QTest::newRow("address") << u"http://192.0.2.1:8080"_s << u"http://192.0.2.1:8080"_s << true;
        // The waiting URL is already canonical: path dropped and port 7443 added.
        QTest::newRow("name") << u"http://acme.example.org/x"_s << u"http://acme.example.org:7443"_s << true;
        // The whole host name counts, not a "localhost" at its start.
        QTest::newRow("name that looks local") << u"http://localhost.example.org"_s
                                               << u"http://localhost.example.org:7443"_s << true;
        QTest::newRow("localhost") << u"http://localhost:8080"_s << u"http://localhost:8080"_s << false;
        QTest::newRow("loopback address") << u"http://127.0.0.2:8080"_s << u"http://127.0.0.2:8080"_s << false;
        QTest::newRow("IPv6 loopback") << u"http://[::1]:8080"_s << u"http://[::1]:8080"_s << false;
        QTest::newRow("https") << u"https://acme.example.org"_s << u"https://acme.example.org:7443"_s << false;
    }
    void plainHttpToAnotherMachineWaits()
    {
        QFETCH(QString, input);
        QFETCH(QString, url);
        QFETCH(bool, waits);
        Fixture f;
        // False has two meanings, a refused input or a server that waits. The checks below tell
        // them apart: here the state stays Awaiting and unencryptedServer holds the URL.
        QCOMPARE(f.controller.connectToServer(input), !waits);
        if (!waits) {
            QCOMPARE(f.applied, QStringList { url });
            QCOMPARE(f.controller.unencryptedServer.get(), std::nullopt);
            return;
        }
        QCOMPARE(f.controller.unencryptedServer.get(), std::optional<QString>(url));
        QCOMPARE(f.controller.state.get(), OnboardingState::Awaiting);
        QVERIFY(f.applied.isEmpty());
        QCOMPARE(f.store.list().size(), 0);

        // Declined: nothing is used, and nothing is left to accept.
        f.controller.cancelUnencrypted();
        QCOMPARE(f.controller.unencryptedServer.get(), std::nullopt);
        // With nothing waiting, accepting returns false and applies no URL.
        QVERIFY(!f.controller.connectUnencrypted());
        QVERIFY(f.applied.isEmpty());

        // Accepted: connected like any other server.
        QVERIFY(!f.controller.connectToServer(input));
        // Takes the URL from the waiting server, so the input isn't given again, and clears it
        // once connected.
        QVERIFY(f.controller.connectUnencrypted());
        QCOMPARE(f.controller.state.get(), OnboardingState::Connected);
        QCOMPARE(f.applied, QStringList { url });
        QCOMPARE(f.store.list().size(), 1);
        QCOMPARE(f.controller.unencryptedServer.get(), std::nullopt);
    }

    // An error doesn't stick: the next valid input connects without a reset in between.
    void errorThenSuccess()
    {
        Fixture f;
        QVERIFY(!f.controller.connectToServer(u"nowhere"_s));
        QCOMPARE(f.controller.state.get(), OnboardingState::ErrorInvalidUrl);
        QVERIFY(f.controller.connectToServer(u"pellow"_s));
        QCOMPARE(f.controller.state.get(), OnboardingState::Connected);
    }

    void connectingTwiceKeepsOneWorkspace()
    {
        Fixture f;
        // Added directly to the store, so it comes first in the list and the controller's own
        // workspace is at index 1.
        f.store.add(Workspace { u"other"_s, u"https://acme.example.org:7443"_s, QString(), u"acme.example.org"_s, f.now, f.now });
        QVERIFY(f.controller.connectToServer(u"pellow"_s));
        const QDateTime first = f.now;
        f.now = f.now.addSecs(90);
        QVERIFY(f.controller.connectToServer(u"https://pellow.example.net"_s));
        const QList<Workspace> saved = f.store.list();
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[1].id, u"ws-1"_s);
        // The clock went from 9:00:00 to 9:01:30: the time of adding stays at the first value, and
        // the last use moves to the second.
        QCOMPARE(saved[1].addedAt, first);
        QCOMPARE(saved[1].lastUsedAt, f.now);
        QCOMPARE(f.store.getActiveId(), std::optional<QString>(u"ws-1"_s));

        // Back to the first server: its workspace becomes active again, nothing is added.
        QVERIFY(f.controller.connectToServer(u"https://acme.example.org"_s));
        QCOMPARE(f.store.list().size(), 2);
        QCOMPARE(f.store.getActiveId(), std::optional<QString>(u"other"_s));
    }

    // An invite link is connected to like any typed URL: its path falls away, so the code "Xy7"
    // ends up neither in the workspace nor in the applied URL.
    void scannedInviteConnectsToItsServer()
    {
        Fixture f;
        const auto invite = InviteUrl::fromScannedText(u"https://acme.example.org/i/Xy7"_s);
        QVERIFY(invite);
        QVERIFY(f.controller.connectToServer(invite->url()));
        QCOMPARE(f.store.list().first().serverUrl, u"https://acme.example.org:7443"_s);
        QCOMPARE(f.applied, QStringList({ u"https://acme.example.org:7443"_s }));
    }

    void bindingsPointTheClientAtTheServer()
    {
        MemoryPreferenceStore preferences;
        ServiceRegistry registry;
        QStringList transport;
        auto startup = OnboardingBindings::prepare(preferences);
        OnboardingController& controller = OnboardingBindings::registerIn(
            registry, startup.store, [&transport](const QString& url) { transport.append(url); });
        // The REST client is registered after the onboarding controller.
        auto& client = registry.put(std::make_shared<KernelApiHttpClient>(
            KernelApiConfig::withBase(startup.lockedServerUrl), [] { return std::optional<QString>(); }));
        // Registration order is checked by position: the store, then the controller that uses it,
        // then the client.
        QCOMPARE(registry.order().size(), size_t(3));
        QVERIFY(registry.order()[0] == std::type_index(typeid(WorkspaceStore)));
        QVERIFY(registry.order()[1] == std::type_index(typeid(OnboardingController)));

        QVERIFY(controller.connectToServer(u"https://acme.example.org/"_s));
        // The client didn't exist when the controller was registered, so its new base URL shows
        // that it is looked up on connecting. The transport callback must get the same URL.
        QCOMPARE(client.baseUrl(), u"https://acme.example.org:7443"_s);
        QCOMPARE(transport, QStringList({ u"https://acme.example.org:7443"_s }));
        // Connecting adds one workspace for the new server; the other was already there after the
        // bindings had been set up.
        QCOMPARE(registry.find<WorkspaceStore>().list().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestOnboardingController)
#include "tst_onboarding_controller.moc"
