#include "chat/chat_bindings.h"

#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"
#include "chat/data/transcript_api.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "realtime/mcp_status_controller.h"
#include "realtime/tenant_event_dispatcher.h"
#include "shell/application/locale_controller.h"
#include "transport/live_transport.h"

namespace orvane {

namespace {
TokenRefresher refresherFrom(ServiceRegistry& registry)
{
    return [&registry]() { return registry.find<AuthController>().refreshAccessToken(); };
}
} // namespace

LiveTransport& TransportBindings::registerIn(ServiceRegistry& registry, const KernelApiConfig& config)
{
    auto& transport = registry.put(std::make_shared<LiveTransport>(config));
    transport.setTokenRefresher(refresherFrom(registry));
    return transport;
}

void RealtimeBindings::registerMcpStatus(ServiceRegistry& registry)
{
    registry.put(std::make_shared<McpStatusController>());
}

void RealtimeBindings::registerDispatcher(ServiceRegistry& registry)
{
    registry.put(std::make_shared<TenantEventDispatcher>(registry.find<LiveTransport>()));
}

void ChatBindings::registerIn(ServiceRegistry& registry, LocalizationsProvider texts)
{
    auto& api = registry.put(std::make_shared<TranscriptApi>(registry.find<KernelApiHttpClient>()),
        ServiceRegistry::Kind::Plain);
    auto& lastSeen = registry.put(std::make_shared<LastSeenStore>(registry.find<PreferenceStore>()));
    // The language controller is registered after the chat; it is looked up when a message goes out.
    LanguageCodeProvider languageCode = [&registry] {
        return chatLanguageCode(registry.has<LocaleController>() ? &registry.find<LocaleController>() : nullptr);
    };
    registry.put(std::make_shared<ChatController>(ChatController::Collaborators {
        registry.find<LiveTransport>(), api, lastSeen, registry.find<McpStatusController>(),
        refresherFrom(registry), std::move(languageCode), std::move(texts), randomUuid }));
    registry.put(std::make_shared<LifecycleReconnector>(
        [&registry] { registry.find<LiveTransport>().reconnectNow(); },
        [&registry] { registry.find<ChatController>().refreshActiveSession(); }));
}

} // namespace orvane
