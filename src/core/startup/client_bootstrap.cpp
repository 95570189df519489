/*
 * Fills the registry with the client's services in one fixed order and returns the start-up line
 * it logged. The PreferenceStore has to be registered beforehand, because find() throws for a type
 * without an entry. The hooks are optional and run at two fixed points.
 */
#include "core/startup/client_bootstrap.h"

#include "auth/auth_bindings.h"
#include "chat/chat_bindings.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "onboarding/onboarding_bindings.h"
#include "platform/preference_store.h"
#include "sessions/sessions_bindings.h"
#include "shell/shell_bindings.h"
#include "transport/live_transport.h"

#include <QDebug>

namespace orvane {

QString bootstrapClient(ServiceRegistry& registry, LocalizationsProvider texts, const BootstrapHooks& hooks)
{
    WorkspaceStartup workspaces = OnboardingBindings::prepare(registry.find<PreferenceStore>(), hooks.lockedServerUrl);
    // This runs before the config below is put; a hook that puts a KernelApiConfig itself makes
    // that later put throw.
    if (hooks.first)
        hooks.first(registry);
    // The whole run talks to the locked server, whatever an earlier run left active.
    const KernelApiConfig config = KernelApiConfig::fromBuild().copyWith(workspaces.lockedServerUrl);
    const QString line = QStringLiteral("[orvane] starting; baseUrl=%1 wsBase=%2").arg(config.baseUrl, config.toWebSocketBase());
    qDebug().noquote() << line;

    registry.put(std::make_shared<KernelApiConfig>(config));
    // LiveTransport is looked up when the callback runs, not here, so it need not be registered
    // yet. The registry is captured by reference and must outlive the callback.
    OnboardingBindings::registerIn(registry, workspaces.store,
        [&registry](const QString& url) { registry.find<LiveTransport>().setBaseUrl(url); });
    AuthBindings::registerIn(registry, config, texts);
    TransportBindings::registerIn(registry, config);
    SessionsBindings::registerIn(registry, texts);
    RealtimeBindings::registerMcpStatus(registry);
    ChatBindings::registerIn(registry, texts);
    RealtimeBindings::registerDispatcher(registry);
    if (hooks.beforeShell)
        hooks.beforeShell(registry);
    ShellBindings::registerIn(registry);
    return line;
}

} // namespace orvane
