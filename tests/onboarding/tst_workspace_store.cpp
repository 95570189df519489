/*
 * Checks how workspaces and the active id are kept in preferences, and how start-up fills an empty
 * store with the locked server. The restart tests write through an INI file, destroy that store
 * and open the file again. The rest mostly use an in-memory preference store, and go to the raw
 * string list under `orvane.workspaces` where the stored form itself matters. Tests that need a
 * store build their own, so no state passes from one test to the next.
 */
#include "onboarding/data/workspace_store.h"
#include "onboarding/domain/server_catalog.h"
#include "onboarding/onboarding_bindings.h"
#include "platform/preference_store.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
// The time is fixed and has milliseconds, so a round trip that drops them shows up. `lastUsedAt`
// is an hour after `addedAt` (10:05:01.123 against 09:05:01.123), so mixing up the two fields
// shows as well. The tenant is left empty.
Workspace workspace(const QString& id, const QString& url, const QString& name = u"acme.example.org"_s)
{
    const QDateTime added(QDate(2026, 3, 7), QTime(9, 5, 1, 123), Qt::UTC);
    return Workspace { id, url, QString(), name, added, added.addSecs(3600) };
}

QStringList idsOf(const QList<Workspace>& workspaces)
{
    QStringList ids;
    for (const auto& w : workspaces)
        ids.append(w.id);
    return ids;
}

/// A preference store in an INI file of its own, reopened as a new process would.
struct IniFile {
    // QTemporaryDir deletes the directory when it is destroyed, so declare the IniFile before the
    // stores opened from it; locals are destroyed in reverse order.
    QTemporaryDir dir;
    [[nodiscard]] QString path() const { return dir.filePath(u"prefs.ini"_s); }
    // Each call builds another store on the same path, and the caller owns it.
    [[nodiscard]] std::unique_ptr<SettingsPreferenceStore> open() const
    {
        return std::make_unique<SettingsPreferenceStore>(path());
    }
};
} // namespace

class TestWorkspaceStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void survivesARestart_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one workspace") << 1; // a one-element list is where INI storage differs
        QTest::newRow("three workspaces") << 3;
    }
    // The inner scope destroys the first store and its preferences before the file is opened
    // again, so what is read below cannot come from those objects.
    void survivesARestart()
    {
        QFETCH(int, count);
        IniFile file;
        QList<Workspace> written;
        {
            auto preferences = file.open();
            WorkspaceStore store(*preferences);
            // A store that was never written to gives an empty list and no active id; it does not
            // throw.
            QCOMPARE(store.list().size(), 0);
            QCOMPARE(store.getActiveId(), std::nullopt);
            for (int i = 0; i < count; ++i) {
                // Commas, quotes and non-Latin text in a name must not split or bend the list.
                Workspace w = workspace(QUuid::createUuid().toString(QUuid::WithoutBraces),
                    u"https://host%1.example.org:7443"_s.arg(i), u"Acme, \"east\" 东区 %1"_s.arg(i));
                // Only the three-workspace row gets here. It mixes a local time with UTC ones in
                // one list, and its 7 ms would come back as 700 ms if the fraction were written
                // without leading zeros.
                if (i == 1)
                    w.addedAt = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 7), Qt::LocalTime);
                store.add(w);
                written.append(w);
            }
            // With three workspaces the last is not the first, so a store that simply fell back to
            // the first entry would fail here.
            store.setActive(written.last().id);
        }
        auto preferences = file.open();
        const auto store = WorkspaceStore::open(*preferences);
        const QList<Workspace> read = store->list();
        QCOMPARE(read.size(), count);
        for (int i = 0; i < count; ++i) {
            // The field checks after this one name the field that differs, and hold whatever
            // `operator==` on Workspace compares.
            QCOMPARE(read[i], written[i]);
            QCOMPARE(read[i].displayName, written[i].displayName);
            QCOMPARE(read[i].addedAt, written[i].addedAt);
            // QDateTime compares moments, so a UTC and a local time for the same instant are
            // equal. Only this check notices a lost time spec.
            QCOMPARE(read[i].addedAt.timeSpec(), written[i].addedAt.timeSpec());
            QCOMPARE(read[i].lastUsedAt, written[i].lastUsedAt);
        }
        QCOMPARE(store->getActiveId(), std::optional<QString>(written.last().id));
    }

    // Pins the stored text itself. A change to a key or a date format fails here even if the store
    // can still read back its own output.
    void persistedForm()
    {
        MemoryPreferenceStore preferences;
        WorkspaceStore store(preferences);
        Workspace w = workspace(u"id-1"_s, u"https://acme.example.org:7443"_s);
        w.lastUsedAt = QDateTime(QDate(2026, 3, 7), QTime(10, 0), Qt::LocalTime);
        store.add(w);
        const QStringList stored = preferences.value(u"orvane.workspaces"_s).toStringList();
        QCOMPARE(stored.size(), 1);
        const QJsonObject json = QJsonDocument::fromJson(stored.first().toUtf8()).object();
        // QJsonObject returns its keys sorted, so this is the exact set in alphabetical order; an
        // added, dropped or renamed key fails.
        QCOMPARE(json.keys(), QStringList({ u"addedAt"_s, u"displayName"_s, u"id"_s, u"lastUsedAt"_s, u"serverUrl"_s, u"tenantId"_s }));
        // The time spec is kept in the text: UTC ends in Z, while the local time below has no
        // suffix. Milliseconds are written even when they are zero.
        QCOMPARE(json.value(u"addedAt").toString(), u"2026-03-07T09:05:01.123Z"_s);
        QCOMPARE(json.value(u"lastUsedAt").toString(), u"2026-03-07T10:00:00.000"_s);
        // A missing key would also give an empty string here; the key list above is what proves
        // that it is present.
        QCOMPARE(json.value(u"tenantId").toString(), QString());
        QCOMPARE(w.toString(), u"Workspace(id: id-1, serverUrl: https://acme.example.org:7443, tenantId: )"_s);
    }

    void timesWithMicroseconds()
    {
        // Digits beyond milliseconds are accepted and dropped: .123456 becomes 123 ms.
        const auto utc = parseWorkspaceTime(u"2026-03-07T09:05:01.123456Z"_s);
        QVERIFY(utc);
        QCOMPARE(*utc, QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1, 123), Qt::UTC));
        const auto local = parseWorkspaceTime(u"2026-03-07T09:05:01"_s);
        QVERIFY(local);
        QCOMPARE(local->timeSpec(), Qt::LocalTime);
        QCOMPARE(parseWorkspaceTime(u"yesterday"_s), std::nullopt);
    }

    // `replace()` matches by id. The new "b" stays at index 1, between "a" and "c", while "d"
    // matches nothing and is appended.
    void replaceKeepsPosition()
    {
        MemoryPreferenceStore preferences;
        WorkspaceStore store(preferences);
        store.add(workspace(u"a"_s, u"https://a.example.org:7443"_s));
        store.add(workspace(u"b"_s, u"https://b.example.org:7443"_s));
        store.add(workspace(u"c"_s, u"https://c.example.org:7443"_s));
        Workspace changed = workspace(u"b"_s, u"https://b.example.org:7443"_s, u"renamed"_s);
        store.replace(changed);
        QCOMPARE(idsOf(store.list()), QStringList({ u"a"_s, u"b"_s, u"c"_s }));
        QCOMPARE(store.list()[1].displayName, u"renamed"_s);
        store.replace(workspace(u"d"_s, u"https://d.example.org:7443"_s));
        QCOMPARE(idsOf(store.list()), QStringList({ u"a"_s, u"b"_s, u"c"_s, u"d"_s }));
    }

    // Without a tenant argument, an entry that has a tenant is passed over even though it comes
    // first with the same address. Of the two that remain, list order decides. The address must
    // match in full, so leaving off ":7443" finds nothing.
    void findsTheFirstWorkspaceWithoutTenant()
    {
        MemoryPreferenceStore preferences;
        WorkspaceStore store(preferences);
        Workspace tenanted = workspace(u"t"_s, u"https://a.example.org:7443"_s);
        tenanted.tenantId = u"tenant-1"_s;
        store.add(tenanted);
        store.add(workspace(u"first"_s, u"https://a.example.org:7443"_s));
        store.add(workspace(u"second"_s, u"https://a.example.org:7443"_s));
        QCOMPARE(store.findByServerAndTenant(u"https://a.example.org:7443"_s)->id, u"first"_s);
        QCOMPARE(store.findByServerAndTenant(u"https://a.example.org"_s), std::nullopt);
    }

    void unreadableEntriesFail_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("not JSON") << u"{nope"_s;
        QTest::newRow("not an object") << u"[1,2]"_s;
        QTest::newRow("missing key") << uR"({"id":"a","serverUrl":"u","tenantId":"","displayName":"d","addedAt":"2026-03-07T09:05:01.000Z"})"_s;
        // The number 5 must be refused, not converted to the text "5".
        QTest::newRow("key of the wrong type") << uR"({"id":5,"serverUrl":"u","tenantId":"","displayName":"d","addedAt":"2026-03-07T09:05:01.000Z","lastUsedAt":"2026-03-07T09:05:01.000Z"})"_s;
        QTest::newRow("date that does not parse") << uR"({"id":"a","serverUrl":"u","tenantId":"","displayName":"d","addedAt":"soon","lastUsedAt":"2026-03-07T09:05:01.000Z"})"_s;
    }
    // One bad entry makes the whole read throw, even with a good one before it. The entry is
    // appended through the preferences because `add()` only takes a Workspace.
    void unreadableEntriesFail()
    {
        QFETCH(QString, entry);
        MemoryPreferenceStore preferences;
        WorkspaceStore store(preferences);
        store.add(workspace(u"good"_s, u"https://a.example.org:7443"_s));
        QStringList stored = preferences.value(u"orvane.workspaces"_s).toStringList();
        stored.append(entry);
        preferences.setValue(u"orvane.workspaces"_s, stored);
        QVERIFY_THROWS_EXCEPTION(WorkspaceFormatException, (void)store.list());
        // Nothing is written over a list that cannot be read.
        QVERIFY_THROWS_EXCEPTION(WorkspaceFormatException, store.add(workspace(u"new"_s, u"https://b.example.org:7443"_s)));
        QCOMPARE(preferences.value(u"orvane.workspaces"_s).toStringList(), stored);
    }

    // On an empty store the call creates one workspace, makes it active and returns true. Its name
    // "pellow" is the first label of the host, its id is a random UUID, and both times are equal.
    void lockedWorkspaceOnFirstStart()
    {
        MemoryPreferenceStore preferences;
        WorkspaceStore store(preferences);
        const QString locked = u"https://pellow.example.net:7443"_s;
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        QVERIFY(ensureLockedWorkspace(store, locked));
        const QList<Workspace> workspaces = store.list();
        QCOMPARE(workspaces.size(), 1);
        const Workspace& w = workspaces.first();
        QCOMPARE(store.getActiveId(), std::optional<QString>(w.id));
        QCOMPARE(QUuid::fromString(w.id).version(), QUuid::Random);
        QCOMPARE(w.serverUrl, locked);
        QCOMPARE(w.tenantId, QString());
        QCOMPARE(w.displayName, u"pellow"_s);
        QCOMPARE(w.addedAt, w.lastUsedAt);
        QCOMPARE(w.addedAt.timeSpec(), Qt::LocalTime);
        QVERIFY(w.addedAt >= before);

        // A second start changes nothing.
        QVERIFY(!ensureLockedWorkspace(store, locked));
        QCOMPARE(store.list().size(), 1);
    }

    void activeIdIsLeftAlone_data()
    {
        QTest::addColumn<bool>("withWorkspaces");
        QTest::newRow("active id names a missing workspace") << true;
        QTest::newRow("active id and no workspaces") << false;
    }
    // An active id that is already set is enough to stop the set-up, even when it names no stored
    // workspace. Nothing is added and the id is not corrected.
    void activeIdIsLeftAlone()
    {
        QFETCH(bool, withWorkspaces);
        MemoryPreferenceStore preferences;
        WorkspaceStore store(preferences);
        if (withWorkspaces)
            store.add(workspace(u"other"_s, u"https://acme.example.org:7443"_s));
        store.setActive(u"gone"_s);
        QVERIFY(!ensureLockedWorkspace(store, u"https://pellow.example.net:7443"_s));
        QCOMPARE(store.list().size(), withWorkspaces ? 1 : 0);
        QCOMPARE(store.getActiveId(), std::optional<QString>(u"gone"_s));
    }

    void startUpPreparesTheLockedWorkspaceOnce()
    {
        IniFile file;
        QString firstId;
        {
            auto preferences = file.open();
            const WorkspaceStartup startup = OnboardingBindings::prepare(*preferences);
            QCOMPARE(startup.lockedServerUrl, ServerCatalog::builtIn().lockedServerUrl());
            const QList<Workspace> workspaces = startup.store->list();
            QCOMPARE(workspaces.size(), 1);
            QCOMPARE(workspaces.first().serverUrl, startup.lockedServerUrl);
            firstId = workspaces.first().id;
            QCOMPARE(startup.store->getActiveId(), std::optional<QString>(firstId));
        }
        auto preferences = file.open();
        const WorkspaceStartup again = OnboardingBindings::prepare(*preferences);
        // Ids are random, so finding the same one shows that the workspace was read back and not
        // created anew.
        QCOMPARE(idsOf(again.store->list()), QStringList({ firstId }));
        QCOMPARE(again.store->getActiveId(), std::optional<QString>(firstId));

        // An earlier run that made another server active does not move the locked server.
        again.store->add(workspace(u"elsewhere"_s, u"https://acme.example.org:7443"_s));
        again.store->setActive(u"elsewhere"_s);
        // This run uses the same open preferences, without a restart. The locked address still
        // comes from the catalog, not from the active workspace.
        const WorkspaceStartup third = OnboardingBindings::prepare(*preferences);
        QCOMPARE(third.lockedServerUrl, ServerCatalog::builtIn().lockedServerUrl());
        QCOMPARE(third.store->list().size(), 2);
        QCOMPARE(third.store->getActiveId(), std::optional<QString>(u"elsewhere"_s));
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceStore)
#include "tst_workspace_store.moc"
