/*
 * Checks how the theme, locale and shell controllers load, store and announce their state, how the
 * service registry builds and finds services, and in which order the bindings fill it. Each case
 * builds its own objects, over in-memory stores or one that throws, so nothing carries over
 * between cases. State is read through get() on observable fields, and the changed signal is
 * counted to show what notifies. The last case joins the parts: stores and configuration are
 * registered first, then the auth and shell bindings, and the event loop runs until the session
 * restore ends.
 */
#include "auth/application/auth_controller.h"
#include "auth/auth_bindings.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "shell/application/locale_controller.h"
#include "shell/application/shell_controller.h"
#include "shell/application/theme_controller.h"
#include "shell/shell_bindings.h"

#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
/// A preference store whose writes fail, like a read-only configuration folder.
class FailingPreferenceStore final : public PreferenceStore {
public:
    // Reading throws as well as writing, so localeIgnoresStoreFailures can cover load() along with
    // set().
    [[nodiscard]] QVariant value(const QString&) const override { throw PreferenceStoreException("unreadable"); }
    void setValue(const QString&, const QVariant&) override { throw PreferenceStoreException("unwritable"); }
    void remove(const QString&) override { throw PreferenceStoreException("unwritable"); }
};

// Has no base class, so the registry must recognise onInit() by the member itself.
struct Counter {
    int inits = 0;
    void onInit() { ++inits; }
};
} // namespace

class TestShellControllers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test does not run a slot ending in _data as a test: it supplies the rows for the slot of
    // the same name without the suffix.
    void themeLoad_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<AppThemeMode>("mode");
        QTest::newRow("absent") << QVariant() << AppThemeMode::Dark;
        QTest::newRow("light") << QVariant(u"light"_s) << AppThemeMode::Light;
        QTest::newRow("system") << QVariant(u"system"_s) << AppThemeMode::System;
        QTest::newRow("unknown word") << QVariant(u"sepia"_s) << AppThemeMode::Dark;
    }
    void themeLoad()
    {
        QFETCH(QVariant, stored);
        QFETCH(AppThemeMode, mode);
        MemoryPreferenceStore preferences;
        // An invalid QVariant stands for a key that was never written, so the store is left empty
        // instead of holding an invalid value.
        if (stored.isValid())
            preferences.setValue(ThemeController::key, stored);
        // Starts from Light so that the load is visible: for "sepia" the mode must go from Light
        // to Dark, which shows that onInit() applies the fallback rather than keeping the initial
        // mode.
        ThemeController theme(preferences, AppThemeMode::Light);
        theme.onInit();
        QCOMPARE(theme.mode.get(), mode);
    }

    void themeSetStoresAndPropagatesFailure()
    {
        MemoryPreferenceStore preferences;
        ThemeController theme(preferences);
        // A spy counts only what is emitted after its construction, so it has to exist before
        // set().
        QSignalSpy spy(&theme.mode, &ObservableBase::changed);
        theme.set(AppThemeMode::Light);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(preferences.value(ThemeController::key).toString(), u"light"_s);

        FailingPreferenceStore failing;
        ThemeController broken(failing);
        // The store's exception must reach the caller here, whereas LocaleController::set() keeps
        // it to itself.
        QVERIFY_THROWS_EXCEPTION(PreferenceStoreException, broken.set(AppThemeMode::System));
        QCOMPARE(broken.mode.get(), AppThemeMode::System); // set at once, before storing
    }

    void localeLoad_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<AppLocale>("locale");
        QTest::newRow("absent") << QVariant() << AppLocale::System;
        QTest::newRow("en") << QVariant(u"en"_s) << AppLocale::English;
        QTest::newRow("zh") << QVariant(u"zh"_s) << AppLocale::Chinese;
        // An unknown word gives the same result as an absent one, System; themes fall back to Dark
        // instead.
        QTest::newRow("fr") << QVariant(u"fr"_s) << AppLocale::System;
    }
    void localeLoad()
    {
        QFETCH(QVariant, stored);
        QFETCH(AppLocale, locale);
        MemoryPreferenceStore preferences;
        if (stored.isValid())
            preferences.setValue(LocaleController::key, stored);
        LocaleController controller(preferences);
        controller.load();
        QCOMPARE(controller.locale.get(), locale);
    }

    void localeIgnoresStoreFailures()
    {
        FailingPreferenceStore failing;
        LocaleController controller(failing);
        // value() throws inside this call; an exception that escaped would fail the test, and the
        // locale must still be System afterwards.
        controller.load();
        QCOMPARE(controller.locale.get(), AppLocale::System);
        controller.set(AppLocale::Chinese);
        QCOMPARE(controller.locale.get(), AppLocale::Chinese);
        MemoryPreferenceStore preferences;
        LocaleController stored(preferences);
        stored.set(AppLocale::English);
        QCOMPARE(preferences.value(LocaleController::key).toString(), u"en"_s);
        // Going back to System overwrites "en" with the word "system"; the key is not removed.
        stored.set(AppLocale::System);
        QCOMPARE(preferences.value(LocaleController::key).toString(), u"system"_s);
    }

    void chatLanguage_data()
    {
        QTest::addColumn<AppLocale>("choice");
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("code");
        QTest::newRow("system French") << AppLocale::System << QLocale(QLocale::French) << u"en"_s;
        QTest::newRow("system Hebrew") << AppLocale::System << QLocale(QLocale::Hebrew) << u"en"_s;
        // Only the language counts, not the territory: Chinese with Taiwan gives plain "zh".
        QTest::newRow("system Chinese") << AppLocale::System << QLocale(QLocale::Chinese, QLocale::Taiwan) << u"zh"_s;
        // An explicit choice wins over the system language, here in both directions: Chinese on a
        // French system, English on a Chinese one.
        QTest::newRow("chosen Chinese") << AppLocale::Chinese << QLocale(QLocale::French) << u"zh"_s;
        QTest::newRow("chosen English") << AppLocale::English << QLocale(QLocale::Chinese) << u"en"_s;
    }
    void chatLanguage()
    {
        QFETCH(AppLocale, choice);
        QFETCH(QLocale, system);
        QFETCH(QString, code);
        MemoryPreferenceStore preferences;
        LocaleController controller(preferences);
        controller.set(choice);
        QCOMPARE(chatLanguageCode(&controller, system), std::optional<QString>(code));
        // Without a controller only the system language decides. In the "chosen Chinese" row the
        // system is French, so this gives "en" where the line above gives "zh".
        QCOMPARE(chatLanguageCode(nullptr, system), std::optional<QString>(system.language() == QLocale::Chinese ? u"zh"_s : u"en"_s));
    }

    void registryKindsAndInit()
    {
        ServiceRegistry registry;
        // The shared pointer passed in is a temporary, so the registry's own hold on the object is
        // what keeps this reference valid.
        auto& counter = registry.put(std::make_shared<Counter>());
        QCOMPARE(counter.inits, 1); // registering runs onInit
        int built = 0;
        registry.putLazy<int>([&built] {
            ++built;
            return std::make_shared<int>(7);
        });
        QCOMPARE(built, 0);
        QCOMPARE(registry.find<int>(), 7);
        QCOMPARE(registry.find<int>(), 7);
        QCOMPARE(built, 1); // created once, then kept
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)registry.find<double>());
        // A type can be registered once; a second Counter is refused instead of replacing the
        // first.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.put(std::make_shared<Counter>()));
    }

    void shellControllerChangesOnlyWhatDiffers()
    {
        ShellController shell;
        int destinationChanges = 0;
        int sidebarChanges = 0;
        // Connected before the first select(), so that even an unwanted signal for the initial
        // destination would be counted.
        connect(&shell.destination, &ObservableBase::changed, [&] { ++destinationChanges; });
        connect(&shell.sidebarVisible, &ObservableBase::changed, [&] { ++sidebarChanges; });
        QCOMPARE(shell.destination.get(), ShellDestination::Conversations);
        QVERIFY(!shell.sidebarVisible.get());

        shell.select(ShellDestination::Conversations); // the current one: nothing re-renders
        QCOMPARE(destinationChanges, 0);
        shell.select(ShellDestination::Account);
        QCOMPARE(destinationChanges, 1);

        shell.toggleSidebar();
        QVERIFY(shell.sidebarVisible.get());
        shell.toggleSidebar();
        QVERIFY(!shell.sidebarVisible.get());
        // Already hidden by the second toggle, so this must emit nothing: two toggles make 2
        // changes and the count stays there.
        shell.hideSidebar();
        QCOMPARE(sidebarChanges, 2);
    }

    void startUpOrder()
    {
        ServiceRegistry registry;
        // The interface is named explicitly because it becomes the lookup key. Left to deduction,
        // the key would be MemoryPreferenceStore and a search for PreferenceStore would miss it.
        registry.put<PreferenceStore>(std::make_shared<MemoryPreferenceStore>());
        registry.put<SecureStore>(std::make_shared<MemorySecureStore>());
        const KernelApiConfig config = KernelApiConfig::fromBuild();
        registry.put(std::make_shared<KernelApiConfig>(config));
        AuthBindings::registerIn(registry, config);
        ShellBindings::registerIn(registry);
        // The whole sequence is compared, so adding, removing or moving a registration in the
        // bindings means changing this list too. The first three entries are those put in above.
        const std::vector<std::type_index> expected { typeid(PreferenceStore), typeid(SecureStore),
            typeid(KernelApiConfig), typeid(SecureTokenStore), typeid(AuthSessionStore),
            typeid(KernelApiHttpClient), typeid(AuthApi), typeid(AuthController), typeid(ThemeController),
            typeid(LocaleController), typeid(ShellController) };
        QVERIFY(registry.order() == expected);
        QCOMPARE(registry.find<ThemeController>().mode.get(), AppThemeMode::Dark);
        // The controller started its restore when registered; with nothing stored it ends signed out.
        auto& auth = registry.find<AuthController>();
        // The restore finishes asynchronously. This macro keeps the event loop turning while it
        // polls, and the state is read only after the flag has dropped.
        QTRY_VERIFY(!auth.isRestoring.get());
        QVERIFY(std::holds_alternative<SignedOut>(auth.state.get()));
        QCOMPARE(registry.find<KernelApiHttpClient>().baseUrl(), config.baseUrl);
    }
};

QTEST_GUILESS_MAIN(TestShellControllers)
#include "tst_shell_controllers.moc"
