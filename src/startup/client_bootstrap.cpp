/*
 * Builds the engine's entries in one ordered pass over a shared registry and hands back the
 * start-up line. Bindings that need something registered later get a lambda that looks it up when
 * called, so the calls below can stay in dependency order. Those lambdas hold the registry by
 * reference, which means it must outlive whatever they are handed to.
 */
#include "startup/client_bootstrap.h"

#include "auth/auth_bindings.h"
#include "chat/chat_bindings.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "onboarding/onboarding_bindings.h"
#include "platform/preference_store.h"
#include "realtime/realtime_bindings.h"
#include "sessions/sessions_bindings.h"
#include "shell/application/locale_controller.h"
#include "shell/shell_bindings.h"
#include "transport/transport_bindings.h"

#include <QDebug>

namespace orvane {

namespace {
TokenRefresher refresherFrom(ServiceRegistry& registry)
{
    // Looks the controller up on each refresh, so making the refresher needs no AuthController
    // yet.
    return [&registry]() { return registry.find<AuthController>().refreshAccessToken(); };
}
} // namespace

QString bootstrapClient(ServiceRegistry& registry, LocalizationsProvider texts, const BootstrapHooks& hooks)
{
    // Runs before the first hook because it needs only the PreferenceStore, and its result
    // supplies both the server address and the store registered below.
    WorkspaceStartup workspaces = OnboardingBindings::prepare(registry.find<PreferenceStore>(), hooks.lockedServerUrl);
    if (hooks.first)
        hooks.first(registry);
    // The whole run talks to the locked server, whatever an earlier run left active.
    const KernelApiConfig config = KernelApiConfig::fromBuild().copyWith(workspaces.lockedServerUrl);
    const QString line = QStringLiteral("[orvane] starting; baseUrl=%1 wsBase=%2").arg(config.baseUrl, config.toWebSocketBase());
    qDebug().noquote() << line;

    registry.put(std::make_shared<KernelApiConfig>(config));
    // The transport is registered after this, so the callback must not run before
    // TransportBindings::registerIn has.
    OnboardingBindings::registerIn(registry, workspaces.store,
        [&registry](const QString& url) { registry.find<LiveTransport>().setBaseUrl(url); });
    AuthBindings::registerIn(registry, config, texts);
    TransportBindings::registerIn(registry, config, refresherFrom(registry));
    SessionsBindings::registerIn(registry, texts);
    RealtimeBindings::registerMcpStatus(registry);
    // The language controller is registered after the chat; it is looked up when a message goes out.
    LanguageCodeProvider languageCode = [&registry] {
        // Until the shell bindings have run the lookup may find nothing, and chatLanguageCode then
        // gets a null pointer.
        return chatLanguageCode(registry.has<LocaleController>() ? &registry.find<LocaleController>() : nullptr);
    };
    ChatBindings::registerIn(registry, refresherFrom(registry), std::move(languageCode), texts);
    TransportBindings::registerDispatcher(registry);
    if (hooks.beforeShell)
        hooks.beforeShell(registry);
    ShellBindings::registerIn(registry);
    return line;
}

} // namespace orvane
