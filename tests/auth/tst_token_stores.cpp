#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "support/await.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

namespace {
// An in-memory keychain that counts how often it is read and can refuse writes, or be
// missing altogether.
class CountingSecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++reads;
        if (missing)
            throw SecureStoreException("no keychain service");
        return m_values.read(std::move(key));
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        if (refuseWrites || missing)
            throw SecureStoreException("keychain locked");
        return m_values.write(std::move(key), std::move(value));
    }
    QCoro::Task<void> remove(QString key) override
    {
        if (missing)
            throw SecureStoreException("no keychain service");
        return m_values.remove(std::move(key));
    }

    int reads = 0;
    bool refuseWrites = false;
    bool missing = false;

private:
    MemorySecureStore m_values;
};
} // namespace

// Runs against the real system keychain: CTest starts the keychain cases inside a private
// D-Bus session with a throw-away gnome-keyring, and the no-keychain case without any bus.
class TestTokenStores : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sessionPreferences()
    {
        QTemporaryDir dir;
        SettingsPreferenceStore preferences(dir.filePath(u"prefs.ini"_s));
        AuthSessionStore store(preferences);
        QCOMPARE(store.readAutoLogin(), true); // first run
        QCOMPARE(store.readRememberedEmail(), std::nullopt);
        store.writeRememberedEmail(u"ada@example.org"_s);
        store.writeAutoLogin(false);
        SettingsPreferenceStore reopened(dir.filePath(u"prefs.ini"_s));
        AuthSessionStore again(reopened);
        QCOMPARE(again.readRememberedEmail(), std::optional<QString>(u"ada@example.org"_s));
        QCOMPARE(again.readAutoLogin(), false);
        again.writeRememberedEmail(QString());
        QCOMPARE(again.readRememberedEmail(), std::nullopt);
        QVERIFY(!reopened.contains(AuthSessionStore::rememberedEmailKey));
        reopened.setValue(AuthSessionStore::rememberedEmailKey, QString());
        QCOMPARE(again.readRememberedEmail(), std::nullopt); // an empty stored text reads as nothing
    }

    void keychainRoundTrip()
    {
        KeychainSecureStore keychain(u"OrvaneTest"_s);
        MemoryPreferenceStore preferences;
        SecureTokenStore store(keychain, preferences);
        QCOMPARE(await(store.readRefreshToken()), std::nullopt);
        QVERIFY(await(store.writeRefreshToken(u"refresh-1"_s))); // remembered
        QCOMPARE(await(keychain.read(SecureTokenStore::key)), std::optional<QString>(u"refresh-1"_s));
        // A second store (a later run) finds it in the keychain.
        SecureTokenStore later(keychain, preferences);
        QCOMPARE(await(later.readRefreshToken()), std::optional<QString>(u"refresh-1"_s));
        awaitVoid(later.clear());
        QCOMPARE(await(later.readRefreshToken()), std::nullopt);
        QCOMPARE(await(keychain.read(SecureTokenStore::key)), std::nullopt);
    }

    void legacyTokenMovesIntoKeychain()
    {
        KeychainSecureStore keychain(u"OrvaneTest"_s);
        MemoryPreferenceStore preferences;
        preferences.setValue(SecureTokenStore::key, u"legacy"_s);
        SecureTokenStore store(keychain, preferences);
        QCOMPARE(await(store.readRefreshToken()), std::optional<QString>(u"legacy"_s));
        QVERIFY(!preferences.contains(SecureTokenStore::key));
        QCOMPARE(await(keychain.read(SecureTokenStore::key)), std::optional<QString>(u"legacy"_s));

        // A clear removes both copies, even one that reappeared in the preferences.
        preferences.setValue(SecureTokenStore::key, u"stale"_s);
        awaitVoid(store.clear());
        QCOMPARE(await(store.readRefreshToken()), std::nullopt);
        QVERIFY(!preferences.contains(SecureTokenStore::key));
    }

    void theKeychainIsAskedOnlyForATokenStoredThere()
    {
        CountingSecureStore keychain;
        MemoryPreferenceStore preferences;
        // A token in the keychain that this store did not record (nothing stored on this
        // installation): a start-up does not ask the keychain.
        awaitVoid(keychain.write(SecureTokenStore::key, u"foreign"_s));
        SecureTokenStore firstRun(keychain, preferences);
        QCOMPARE(await(firstRun.readRefreshToken()), std::nullopt);
        QCOMPARE(keychain.reads, 0);

        QVERIFY(await(firstRun.writeRefreshToken(u"refresh-1"_s)));
        QVERIFY(preferences.contains(SecureTokenStore::storedMarkerKey));
        SecureTokenStore secondRun(keychain, preferences);
        QCOMPARE(await(secondRun.readRefreshToken()), std::optional<QString>(u"refresh-1"_s));
        QCOMPARE(keychain.reads, 1);

        // Signing out removes the record with the token.
        awaitVoid(secondRun.clear());
        QVERIFY(!preferences.contains(SecureTokenStore::storedMarkerKey));
        SecureTokenStore thirdRun(keychain, preferences);
        QCOMPARE(await(thirdRun.readRefreshToken()), std::nullopt);
        QCOMPARE(keychain.reads, 1);

        // A write the keychain refuses records nothing, and the older token is not read back.
        QVERIFY(await(thirdRun.writeRefreshToken(u"refresh-2"_s)));
        keychain.refuseWrites = true;
        QVERIFY(!await(thirdRun.writeRefreshToken(u"refresh-3"_s)));
        QVERIFY(!preferences.contains(SecureTokenStore::storedMarkerKey));
        SecureTokenStore fourthRun(keychain, preferences);
        QCOMPARE(await(fourthRun.readRefreshToken()), std::nullopt);
        QCOMPARE(keychain.reads, 1);
    }

    // However the token came to be held, every read of it yields it: a refresh that finds
    // nothing signs the user out.
    void everyReadYieldsTheToken_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("kept in the keychain") << u"keychain"_s;
        QTest::newRow("written without a keychain") << u"no keychain"_s;
        QTest::newRow("written after the keychain refused it") << u"refused write"_s;
        QTest::newRow("legacy copy moved without a keychain") << u"legacy without keychain"_s;
        QTest::newRow("legacy copy moved into the keychain") << u"legacy"_s;
    }
    void everyReadYieldsTheToken()
    {
        QFETCH(QString, setup);
        CountingSecureStore keychain;
        MemoryPreferenceStore preferences;
        SecureTokenStore store(keychain, preferences);
        keychain.missing = setup == u"no keychain" || setup == u"legacy without keychain";
        if (setup.startsWith(u"legacy")) {
            preferences.setValue(SecureTokenStore::key, u"refresh-1"_s);
        } else if (setup == u"refused write") {
            QVERIFY(await(store.writeRefreshToken(u"refresh-0"_s)));
            keychain.refuseWrites = true;
            QVERIFY(!await(store.writeRefreshToken(u"refresh-1"_s)));
        } else {
            QCOMPARE(await(store.writeRefreshToken(u"refresh-1"_s)), setup == u"keychain");
        }
        for (int read = 1; read <= 3; ++read) {
            const std::optional<QString> token = await(store.readRefreshToken());
            QVERIFY2(token == std::optional<QString>(u"refresh-1"_s), qPrintable(u"read %1"_s.arg(read)));
        }
        QVERIFY(!preferences.contains(SecureTokenStore::key));
    }

    // A token is handed back only for the server that issued it. What was kept before tokens
    // were tied to a server belongs to the home server and moves to its entry once.
    void tokensBelongToTheirServer_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("readOnHome");
        QTest::addColumn<bool>("keychain");
        for (const bool onHome : { true, false }) {
            const char* where = onHome ? "read on the home server" : "read on another server";
            QTest::addRow("this store's entry, %s", where) << u"entry"_s << onHome << true;
            QTest::addRow("earlier keychain entry, %s", where) << u"earlier entry"_s << onHome << true;
            QTest::addRow("earlier clear-text copy, %s", where) << u"clear text"_s << onHome << true;
            QTest::addRow("this run's memory, %s", where) << u"entry"_s << onHome << false;
        }
    }
    void tokensBelongToTheirServer()
    {
        QFETCH(QString, kept);
        QFETCH(bool, readOnHome);
        QFETCH(bool, keychain);
        const QString home = u"https://home.example:7443"_s;
        const QString other = u"https://other.example:7443"_s;
        QString server = home;
        CountingSecureStore secure;
        secure.missing = !keychain;
        MemoryPreferenceStore preferences;
        const auto storeOf = [&] { return std::make_unique<SecureTokenStore>(
                                       secure, preferences, [&server] { return server; }, home); };
        auto store = storeOf();
        if (kept == u"entry") {
            QCOMPARE(await(store->writeRefreshToken(u"home-token"_s)), keychain);
        } else if (kept == u"earlier entry") {
            awaitVoid(secure.write(SecureTokenStore::key, u"home-token"_s));
            preferences.setValue(SecureTokenStore::storedMarkerKey, true);
        } else {
            preferences.setValue(SecureTokenStore::key, u"home-token"_s);
        }

        if (!readOnHome) {
            server = other;
            QCOMPARE(await(store->readRefreshToken()), std::nullopt);
            QCOMPARE(await(store->writeRefreshToken(u"other-token"_s)), keychain);
            QCOMPARE(await(store->readRefreshToken()), std::optional<QString>(u"other-token"_s));
            server = home;
        }
        QCOMPARE(await(store->readRefreshToken()), std::optional<QString>(u"home-token"_s));
        QVERIFY(!preferences.contains(SecureTokenStore::key));
        if (!keychain)
            return;
        // Moved for good: the earlier places are empty, and a later run finds it where it went.
        QVERIFY(!preferences.contains(SecureTokenStore::storedMarkerKey));
        QCOMPARE(await(secure.read(SecureTokenStore::key)), std::nullopt);
        QCOMPARE(await(secure.read(SecureTokenStore::keyFor(home))), std::optional<QString>(u"home-token"_s));
        auto later = storeOf();
        QCOMPARE(await(later->readRefreshToken()), std::optional<QString>(u"home-token"_s));
        server = other;
        QCOMPARE(await(later->readRefreshToken()), readOnHome ? std::nullopt : std::optional<QString>(u"other-token"_s));
        // Signing out of one server leaves the other's session alone.
        awaitVoid(later->clear());
        server = home;
        QCOMPARE(await(later->readRefreshToken()), std::optional<QString>(u"home-token"_s));
    }

    void withoutKeychainNothingIsWrittenInClear()
    {
        QTemporaryDir home;
        KeychainSecureStore keychain(u"OrvaneTest"_s);
        SettingsPreferenceStore preferences(home.filePath(u"prefs.ini"_s));
        SecureTokenStore store(keychain, preferences);
        QVERIFY_THROWS_EXCEPTION(SecureStoreException, await(keychain.read(SecureTokenStore::key)));

        QCOMPARE(await(store.writeRefreshToken(u"secret-refresh"_s)), false); // not remembered
        QCOMPARE(await(store.readRefreshToken()), std::optional<QString>(u"secret-refresh"_s)); // this run only
        QVERIFY(!preferences.contains(SecureTokenStore::key));

        // A new run has nothing.
        SecureTokenStore nextRun(keychain, preferences);
        QCOMPARE(await(nextRun.readRefreshToken()), std::nullopt);

        // Nothing anywhere under the temporary home holds the token.
        QFile file(home.filePath(u"prefs.ini"_s));
        if (file.open(QIODevice::ReadOnly))
            QVERIFY(!file.readAll().contains("secret-refresh"));

        // A legacy clear-text copy leaves the preference store even when it cannot move.
        preferences.setValue(SecureTokenStore::key, u"legacy"_s);
        SecureTokenStore legacyRun(keychain, preferences);
        QCOMPARE(await(legacyRun.readRefreshToken()), std::optional<QString>(u"legacy"_s));
        QVERIFY(!preferences.contains(SecureTokenStore::key));
    }
};

QTEST_GUILESS_MAIN(TestTokenStores)
#include "tst_token_stores.moc"
