/*
 * Runs bootstrapClient over in-memory preference and secure stores and checks what it leaves in
 * the ServiceRegistry. One test pins the exact registration order, the seeded workspace, the
 * returned start-up line and the end of session restoring. The other seeds an active workspace
 * first and checks that the HTTP client and the live transport still use the locked server. Both
 * tests put the two stores in before the call, and the expected order begins with them.
 */
#include "auth/application/auth_controller.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "chat/application/chat_controller.h"
#include "chat/data/transcript_api.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "onboarding/application/onboarding_controller.h"
#include "onboarding/data/workspace_store.h"
#include "onboarding/domain/server_catalog.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "realtime/mcp_status_controller.h"
#include "sessions/application/sessions_controller.h"
#include "sessions/data/sessions_api.h"
#include "shell/application/locale_controller.h"
#include "shell/application/shell_controller.h"
#include "shell/application/theme_controller.h"
#include "startup/client_bootstrap.h"
#include "transport/live_transport.h"
#include "transport/tenant_event_dispatcher.h"

#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

class TestClientBootstrap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillsTheRegistryInStartUpOrder()
    {
        ServiceRegistry registry;
        auto preferences = std::make_shared<MemoryPreferenceStore>();
        // Naming the interface keys the entry by PreferenceStore rather than by
        // MemoryPreferenceStore, which is the type that the expected order and later lookups use.
        registry.put<PreferenceStore>(preferences);
        registry.put<SecureStore>(std::make_shared<MemorySecureStore>());
        // The app's screen-side entries go in through the hooks, at their places in the order.
        struct ConsentEntry { };
        // Local empty types give each hook a type_index of its own, so the place where the hook
        // ran shows up in the order.
        struct UpdatesEntry { };
        BootstrapHooks hooks;
        hooks.first = [](ServiceRegistry& r) { r.put(std::make_shared<ConsentEntry>()); };
        hooks.beforeShell = [](ServiceRegistry& r) { r.put(std::make_shared<UpdatesEntry>()); };
        const QString line = bootstrapClient(registry, {}, hooks);

        // The comparison is exact, so an added, missing or moved entry fails it. The first hook's
        // entry comes straight after the two stores, and the beforeShell entry falls between
        // TenantEventDispatcher and ThemeController.
        const std::vector<std::type_index> expected { typeid(PreferenceStore), typeid(SecureStore),
            typeid(ConsentEntry), typeid(KernelApiConfig), typeid(WorkspaceStore), typeid(OnboardingController), typeid(SecureTokenStore),
            typeid(AuthSessionStore), typeid(KernelApiHttpClient), typeid(AuthApi), typeid(AuthController),
            typeid(LiveTransport), typeid(SessionsApi), typeid(SessionsController), typeid(McpStatusController),
            typeid(TranscriptApi), typeid(LastSeenStore), typeid(ChatController), typeid(LifecycleReconnector),
            typeid(TenantEventDispatcher), typeid(UpdatesEntry), typeid(ThemeController), typeid(LocaleController),
            typeid(ShellController) };
        QVERIFY(registry.order() == expected);

        // An empty preference store gets the locked workspace, active at once (no onboarding).
        const QString locked = ServerCatalog::builtIn().lockedServerUrl();
        auto& workspaces = registry.find<WorkspaceStore>();
        QCOMPARE(workspaces.list().size(), 1);
        QCOMPARE(workspaces.list().first().serverUrl, locked);
        // getActiveId returns an optional, so the expected id is wrapped to give QCOMPARE two
        // values of the same type.
        QCOMPARE(workspaces.getActiveId(), std::optional<QString>(workspaces.list().first().id));

        QCOMPARE(registry.find<KernelApiHttpClient>().baseUrl(), locked);
        QCOMPARE(line, u"[orvane] starting; baseUrl=%1 wsBase=%2"_s.arg(locked, KernelApiConfig::withBase(locked).toWebSocketBase()));
        QVERIFY(line.contains(u" wsBase=ws"_s));
        // Restoring finishes asynchronously, so this keeps the event loop running until the flag
        // drops or the wait times out.
        QTRY_VERIFY(!registry.find<AuthController>().isRestoring.get());
    }

    // The base URL of the run is the locked server even when an earlier run left another
    // workspace active.
    void lockedServerWinsOverTheActiveWorkspace()
    {
        ServiceRegistry registry;
        auto preferences = std::make_shared<MemoryPreferenceStore>();
        // This store writes into the same preferences object that the registry receives below, so
        // the bootstrap finds w-other already saved, as it would after an earlier run.
        WorkspaceStore earlier(*preferences);
        Workspace other;
        other.id = u"w-other"_s;
        other.serverUrl = u"https://elsewhere.example:7443"_s;
        other.displayName = u"elsewhere.example"_s;
        other.addedAt = other.lastUsedAt = QDateTime::currentDateTime();
        earlier.add(other);
        earlier.setActive(other.id);
        registry.put<PreferenceStore>(preferences);
        registry.put<SecureStore>(std::make_shared<MemorySecureStore>());
        bootstrapClient(registry);
        QCOMPARE(registry.find<KernelApiHttpClient>().baseUrl(), ServerCatalog::builtIn().lockedServerUrl());
        QCOMPARE(registry.find<LiveTransport>().config().baseUrl, ServerCatalog::builtIn().lockedServerUrl());
        // Only the base URL is forced to the locked server; the stored choice of active workspace
        // must survive the bootstrap unchanged.
        QCOMPARE(registry.find<WorkspaceStore>().getActiveId(), std::optional<QString>(u"w-other"_s));
    }
};

// A QCoreApplication is enough here: the tests need an event loop for the waiting, but no window
// system.
QTEST_GUILESS_MAIN(TestClientBootstrap)
#include "tst_client_bootstrap.moc"
