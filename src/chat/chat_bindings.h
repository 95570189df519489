#pragma once

#include "chat/application/chat_controller.h"

namespace orvane {

class ServiceRegistry;

/// TranscriptApi, LastSeenStore, ChatController and LifecycleReconnector. Needs the
/// KernelApiHttpClient, the PreferenceStore, the LiveTransport and the McpStatusController
/// registered before. `refresher` renews the access token and `languageCode` names the
/// language sent with user input (both owned by other features, handed in by the start-up).
struct ChatBindings {
    static ChatController& registerIn(ServiceRegistry& registry, TokenRefresher refresher,
        LanguageCodeProvider languageCode, LocalizationsProvider texts = {});
};

} // namespace orvane
