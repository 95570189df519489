/*
 * Creates the chat services and puts them in the registry, each after the ones it is built from,
 * then hands the controller back to the caller.
 */
#include "chat/chat_bindings.h"

#include "chat/data/transcript_api.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "realtime/mcp_status_controller.h"
#include "transport/live_transport.h"

namespace orvane {

ChatController& ChatBindings::registerIn(ServiceRegistry& registry, TokenRefresher refresher,
    LanguageCodeProvider languageCode, LocalizationsProvider texts)
{
    auto& api = registry.put(std::make_shared<TranscriptApi>(registry.find<KernelApiHttpClient>()),
        ServiceRegistry::Kind::Plain);
    auto& lastSeen = registry.put(std::make_shared<LastSeenStore>(registry.find<PreferenceStore>()));
    // The collaborators are given by position, so their order must match the fields of the struct.
    auto& chat = registry.put(std::make_shared<ChatController>(ChatController::Collaborators {
        registry.find<LiveTransport>(), api, lastSeen, registry.find<McpStatusController>(),
        std::move(refresher), std::move(languageCode), std::move(texts), randomUuid }));
    // Both callbacks look their service up when they run and hold the registry by reference, so it
    // has to outlive the reconnector.
    registry.put(std::make_shared<LifecycleReconnector>(
        [&registry] { registry.find<LiveTransport>().reconnectNow(); },
        [&registry] { registry.find<ChatController>().refreshActiveSession(); }));
    return chat;
}

} // namespace orvane
