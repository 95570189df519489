/*
 * Runs the app's start-up on a ServiceRegistry with in-memory stores and checks the order in which
 * the services were registered. The two stores go in first, then bootstrapApp() adds the rest, and
 * the checks turn a type into its index in registry.order(). Exact indexes or distances pin a
 * place; less-than checks fix only which comes first. One wait at the end confirms that work begun
 * by the start-up itself finishes.
 */
#include "account/application/password_change_controller.h"
#include "account/application/profile_controller.h"
#include "account/application/usage_controller.h"
#include "account/data/account_api.h"
#include "admin/application/admin_controller.h"
#include "admin/data/admin_api.h"
#include "chat/application/chat_controller.h"
#include "chat/data/draft_store.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "privacy/application/consent_controller.h"
#include "sessions/application/sessions_controller.h"
#include "shell/application/locale_controller.h"
#include "shell/application/shell_controller.h"
#include "shell/application/theme_controller.h"
#include "startup/app_main.h"
#include "transport/tenant_event_dispatcher.h"
#include "updates/application/update_controller.h"

#include <QTest>

#include <QTemporaryDir>

#include <algorithm>

using namespace orvane;
using namespace Qt::StringLiterals;

class TestAppBootstrap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screensEntriesTakeTheirPlacesInTheStartUpOrder()
    {
        ServiceRegistry registry;
        registry.put<PreferenceStore>(std::make_shared<MemoryPreferenceStore>());
        registry.put<SecureStore>(std::make_shared<MemorySecureStore>());
        QTemporaryDir data;
        bootstrapApp(registry, std::nullopt, data.filePath(u"drafts.json"_s));

        const auto& order = registry.order();
        // Gives the type's index, or order.size() for a type that is not registered. The result is
        // a signed difference, which is why sizes are cast to qsizetype before comparing.
        const auto at = [&order](std::type_index type) { return std::find(order.begin(), order.end(), type) - order.begin(); };
        // Consent first (after the platform stores), before the configuration.
        QCOMPARE(at(typeid(ConsentController)), 2);
        QCOMPARE(at(typeid(KernelApiConfig)), 3);
        // Account and administration after the dispatcher and before updates, created only
        // when a screen first asks.
        QVERIFY(at(typeid(TenantEventDispatcher)) < at(typeid(AccountApi)));
        // Consecutive places, in this sequence: with AccountApi at n, ProfileController must be at
        // n + 1 and AdminController at n + 5, which puts UpdateController at n + 6.
        const std::vector<std::type_index> accountEntries { typeid(AccountApi), typeid(ProfileController),
            typeid(PasswordChangeController), typeid(UsageController), typeid(AdminApi), typeid(AdminController) };
        for (std::size_t i = 0; i < accountEntries.size(); ++i)
            QCOMPARE(at(accountEntries[i]), at(typeid(AccountApi)) + qsizetype(i));
        QCOMPARE(at(typeid(UpdateController)), at(typeid(AdminController)) + 1);
        // Checked before the test asks the registry for a service, since find() may create the one
        // it returns.
        QVERIFY(!registry.isCreated<AccountApi>());
        QVERIFY(!registry.isCreated<AdminController>());
        // Updates after the dispatcher, then theme, language and shell last.
        QVERIFY(at(typeid(TenantEventDispatcher)) < at(typeid(UpdateController)));
        QVERIFY(at(typeid(UpdateController)) < at(typeid(ThemeController)));
        QCOMPARE(at(typeid(LocaleController)), at(typeid(ThemeController)) + 1);
        // The last valid index is size() - 1, so a service registered after the shell would fail
        // this.
        QCOMPARE(at(typeid(ShellController)), qsizetype(order.size()) - 1);
        // The composer drafts come after the conversations and the chat.
        QVERIFY(at(typeid(ChatController)) < at(typeid(DraftStore)));
        QVERIFY(at(typeid(SessionsController)) < at(typeid(DraftStore)));
        QVERIFY(at(typeid(DraftStore)) < at(typeid(ShellController)));
        // The consent load was started at registration.
        QTRY_VERIFY(registry.find<ConsentController>().acceptedVersion.get().has_value());
    }
};

// A QCoreApplication is enough: no window is shown, and QTRY_VERIFY spins the event loop while the
// consent load finishes.
QTEST_GUILESS_MAIN(TestAppBootstrap)
#include "tst_app_bootstrap.moc"
