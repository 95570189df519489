/*
 * Checks how the accepted policy version and the answer for each permission are stored, read and
 * withdrawn, through the consent store and the controller on top of it. Tests about restarts or
 * stored text prepare an INI file, open it anew and often check the result with plain QSettings;
 * the others stay in memory. The controller knows no version until `load()` has run, so tests of
 * the version load first. A sheet double counts how often it is shown, which tells a remembered
 * answer from a fresh one.
 */
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "privacy/application/consent_controller.h"
#include "privacy/data/consent_store.h"
#include "privacy/privacy_bindings.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace orvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Test data columns travel through Qt's meta-type system, which is how the optional decision gets
// from `addColumn` to `QFETCH`. The macro has to stand outside any namespace, hence the qualified
// names.
Q_DECLARE_METATYPE(orvane::ConsentPermission)
Q_DECLARE_METATYPE(std::optional<orvane::PermDecision>)

namespace {

/// A preference store in an INI file, reopened as the next start of the app would.
struct IniFile {
    // Removed from disk with this object, so it must outlive the stores opened on it.
    QTemporaryDir dir;
    [[nodiscard]] QString path() const { return dir.filePath(u"prefs.ini"_s); }
    [[nodiscard]] std::unique_ptr<SettingsPreferenceStore> open() const
    {
        return std::make_unique<SettingsPreferenceStore>(path());
    }
    /// What is on disk, read without any of our code.
    [[nodiscard]] QStringList keys() const
    {
        // Sorted so that tests can compare against an alphabetical list, whatever order QSettings
        // returns.
        QSettings raw(path(), QSettings::IniFormat);
        QStringList all = raw.allKeys();
        all.sort();
        return all;
    }
};

/// A permission sheet that answers later from the event loop, as the real one does.
struct SheetDouble {
    bool answer = false;
    int shown = 0;
    // The returned function holds a pointer to this double, so the double must stay alive for as
    // long as the controller may call it. `answer` is read after the wait, so a test can change it
    // between two calls.
    ConsentController::PermissionSheet sheet()
    {
        return [this](ConsentPermission) -> QCoro::Task<bool> {
            ++shown;
            co_await QCoro::sleepFor(5ms);
            co_return answer;
        };
    }
};

} // namespace

class TestConsent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An invalid QVariant stands for a key that is not stored at all. Version 2 is reported as 2
    // and still needs consent, so the match with the current version 1 is exact, not "at least".
    void storedVersionDecidesWhetherConsentIsNeeded_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("needsConsent");
        QTest::newRow("never agreed") << QVariant() << 0 << true;
        QTest::newRow("current version") << QVariant(1) << 1 << false;
        QTest::newRow("a later build's version") << QVariant(2) << 2 << true;
        QTest::newRow("zero") << QVariant(0) << 0 << true;
        QTest::newRow("unreadable text") << QVariant(u"one"_s) << 0 << true;
    }
    void storedVersionDecidesWhetherConsentIsNeeded()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, version);
        QFETCH(bool, needsConsent);
        IniFile file;
        // The temporary store is destroyed at the end of this statement, before the file is opened
        // again below.
        if (stored.isValid())
            file.open()->setValue(ConsentStore::acceptedVersionKey, stored);

        auto preferences = file.open();
        ConsentController controller(ConsentStore::open(*preferences));
        QCOMPARE(controller.acceptedVersion.get(), std::nullopt);
        QVERIFY(controller.needsConsent()); // still loading
        controller.load();
        QCOMPARE(controller.acceptedVersion.get(), std::optional<int>(version));
        QCOMPARE(controller.needsConsent(), needsConsent);
    }

    // Only the exact text "granted" grants. Other stored text reads as denied, and only an absent
    // key means "not asked yet". `QVariant(QString())` is a valid variant, so the last row stores
    // an empty text and is not the same as the first.
    void permissionDecisionIsReadStrictly_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<std::optional<PermDecision>>("decision");
        QTest::newRow("absent") << QVariant() << std::optional<PermDecision>();
        QTest::newRow("granted") << QVariant(u"granted"_s) << std::optional(PermDecision::Granted);
        QTest::newRow("denied") << QVariant(u"denied"_s) << std::optional(PermDecision::Denied);
        QTest::newRow("yes") << QVariant(u"yes"_s) << std::optional(PermDecision::Denied);
        QTest::newRow("other case") << QVariant(u"Granted"_s) << std::optional(PermDecision::Denied);
        QTest::newRow("empty text") << QVariant(QString()) << std::optional(PermDecision::Denied);
    }
    void permissionDecisionIsReadStrictly()
    {
        QFETCH(QVariant, stored);
        QFETCH(std::optional<PermDecision>, decision);
        IniFile file;
        if (stored.isValid())
            file.open()->setValue(u"orvane.consent.perm.camera"_s, stored);
        auto preferences = file.open();
        ConsentStore store(*preferences);
        QCOMPARE(store.permDecision(ConsentPermission::Camera), decision);
        // Each permission has its own key: whatever is stored for the camera, the microphone stays
        // undecided.
        QCOMPARE(store.permDecision(ConsentPermission::Mic), std::nullopt);
    }

    void acceptWithdrawAcceptSurvivesRestarts()
    {
        IniFile file;
        {
            auto preferences = file.open();
            // A key that does not belong to consent, there to show later that withdrawing removes
            // only consent's own keys.
            preferences->setValue(u"orvane.theme"_s, u"light"_s);
            ConsentController controller(ConsentStore::open(*preferences));
            // Created before `load()`, so that the change from empty to 0 is counted too.
            QSignalSpy changes(&controller.acceptedVersion, &ObservableBase::changed);
            controller.load();
            controller.accept();
            controller.setPermDecision(ConsentPermission::Mic, PermDecision::Granted);
            controller.setPermDecision(ConsentPermission::Camera, PermDecision::Denied);
            controller.setPermDecision(ConsentPermission::Photos, PermDecision::Granted);
            QCOMPARE(controller.acceptedVersion.get(), std::optional(1));
            // The three permission decisions above do not signal a change of the version.
            QCOMPARE(changes.size(), 2); // empty → 0 → 1
        }
        QCOMPARE(file.keys(),
            QStringList({ u"orvane.consent.accepted_policy_version"_s, u"orvane.consent.perm.camera"_s,
                u"orvane.consent.perm.mic"_s, u"orvane.consent.perm.photos"_s, u"orvane.theme"_s }));
        {
            auto preferences = file.open();
            ConsentController controller(ConsentStore::open(*preferences));
            controller.load();
            QVERIFY(!controller.needsConsent());
            QCOMPARE(controller.permDecision(ConsentPermission::Photos), std::optional(PermDecision::Granted));
            controller.withdraw();
            // Withdrawing leaves 0, "loaded but not agreed", and not the empty value that means
            // nothing was loaded.
            QCOMPARE(controller.acceptedVersion.get(), std::optional(0));
            QVERIFY(controller.needsConsent());
            for (ConsentPermission p : allConsentPermissions)
                QCOMPARE(controller.permDecision(p), std::nullopt);
        }
        // Withdrawing leaves other preferences alone.
        QCOMPARE(file.keys(), QStringList({ u"orvane.theme"_s }));
        {
            // The next start asks in first-consent mode: the version reads as 0.
            auto preferences = file.open();
            ConsentController controller(ConsentStore::open(*preferences));
            controller.load();
            QCOMPARE(controller.acceptedVersion.get(), std::optional(0));
            controller.accept();
        }
        // Read with plain QSettings, to show that agreeing again after a withdrawal reaches the
        // file.
        QCOMPARE(QSettings(file.path(), QSettings::IniFormat).value(ConsentStore::acceptedVersionKey).toInt(), 1);
    }

    void aFailedWriteKeepsTheUserOut()
    {
        // A file below a file can never be written.
        SettingsPreferenceStore preferences(u"/dev/null/prefs.ini"_s);
        ConsentController controller(ConsentStore::open(preferences));
        controller.load();
        // The failed write must reach the caller as an exception, and the version must still be
        // the 0 from `load()`. If it stayed at 1, the user would get in on a consent that was
        // never stored.
        QVERIFY_THROWS_EXCEPTION(PreferenceStoreException, controller.accept());
        QCOMPARE(controller.acceptedVersion.get(), std::optional(0));
        QVERIFY(controller.needsConsent());
    }

    // In the rows answered from storage, the sheet is set to say the opposite of what is expected,
    // so an answer taken from the sheet would fail. Unknown text counts as a refusal but is left
    // in the file as it was. A dismissed sheet is stored as denied, so it is remembered like a
    // refusal.
    void ensurePermissionConsent_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("mounted");
        QTest::addColumn<bool>("sheetAnswer");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("sheetsShown");
        QTest::addColumn<QVariant>("storedAfter");
        const QVariant none;
        const QVariant granted(u"granted"_s);
        const QVariant denied(u"denied"_s);
        QTest::newRow("granted before: yes, no sheet") << granted << true << false << true << 0 << granted;
        QTest::newRow("denied before: no at once, no sheet") << denied << true << true << false << 0 << denied;
        QTest::newRow("garbage reads as denied") << QVariant(u"yes"_s) << true << true << false << 0 << QVariant(u"yes"_s);
        QTest::newRow("never asked, allowed") << none << true << true << true << 1 << granted;
        QTest::newRow("never asked, dismissed") << none << true << false << false << 1 << denied;
        // With the caller gone from the start, the sheet is not even shown. Nothing is stored, so
        // the question stays open for the next time.
        QTest::newRow("caller gone: nothing stored") << none << false << true << false << 0 << none;
    }
    void ensurePermissionConsent()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, mounted);
        QFETCH(bool, sheetAnswer);
        QFETCH(bool, expected);
        QFETCH(int, sheetsShown);
        QFETCH(QVariant, storedAfter);
        IniFile file;
        if (stored.isValid())
            file.open()->setValue(u"orvane.consent.perm.mic"_s, stored);

        auto preferences = file.open();
        ConsentController controller(ConsentStore::open(*preferences));
        SheetDouble sheet { sheetAnswer };
        controller.setPermissionSheet(sheet.sheet());
        // `waitFor` runs the event loop until the task has finished; the sheet's 5 ms timer needs
        // that loop to fire.
        const bool answer = QCoro::waitFor(
            controller.ensurePermissionConsent(ConsentPermission::Mic, [mounted] { return mounted; }));
        QCOMPARE(answer, expected);
        QCOMPARE(sheet.shown, sheetsShown);
        // A missing key gives an invalid QVariant, which equals `none` in the row where nothing
        // may be stored.
        QCOMPARE(QSettings(file.path(), QSettings::IniFormat).value(u"orvane.consent.perm.mic"_s), storedAfter);
        QVERIFY(!QSettings(file.path(), QSettings::IniFormat).contains(u"orvane.consent.perm.camera"_s));
    }

    // The second call is answered from the stored decision, so the count stays at 1. Withdrawing
    // clears that decision, so the third call shows the sheet again and takes its new answer, a
    // refusal.
    void afterWithdrawTheSheetAsksAgain()
    {
        MemoryPreferenceStore preferences;
        ConsentController controller(ConsentStore::open(preferences));
        SheetDouble sheet { true };
        controller.setPermissionSheet(sheet.sheet());
        QVERIFY(QCoro::waitFor(controller.ensurePermissionConsent(ConsentPermission::Mic)));
        QVERIFY(QCoro::waitFor(controller.ensurePermissionConsent(ConsentPermission::Mic)));
        QCOMPARE(sheet.shown, 1);
        controller.withdraw();
        sheet.answer = false;
        QVERIFY(!QCoro::waitFor(controller.ensurePermissionConsent(ConsentPermission::Mic)));
        QCOMPARE(sheet.shown, 2);
        QCOMPARE(controller.permDecision(ConsentPermission::Mic), std::optional(PermDecision::Denied));
    }

    // With no sheet set the answer is no, but it is not stored as a denial, so the permission can
    // still be asked for later.
    void withoutASheetNothingIsAskedOrStored()
    {
        MemoryPreferenceStore preferences;
        ConsentController controller(ConsentStore::open(preferences));
        QVERIFY(!QCoro::waitFor(controller.ensurePermissionConsent(ConsentPermission::Photos)));
        QCOMPARE(controller.permDecision(ConsentPermission::Photos), std::nullopt);
    }

    // The test never calls `load()` itself, so the version 1 seen here shows that registering
    // loads the controller. The address check shows that the registry hands out that same object
    // and not a copy.
    void bindingsRegisterAndLoad()
    {
        MemoryPreferenceStore preferences;
        preferences.setValue(ConsentStore::acceptedVersionKey, 1);
        ServiceRegistry registry;
        auto& registered = PrivacyBindings::registerIn(registry, ConsentStore::open(preferences));
        QCOMPARE(&registry.find<ConsentController>(), &registered);
        QCOMPARE(registered.acceptedVersion.get(), std::optional(1));
        QVERIFY(!registered.needsConsent());
    }
};

// Creates a QCoreApplication without a GUI, which gives the asynchronous tests their event loop
// and needs no display.
QTEST_GUILESS_MAIN(TestConsent)
#include "tst_consent.moc"
