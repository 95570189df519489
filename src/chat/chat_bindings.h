#pragma once

#include "l10n/app_localizations.h"

namespace orvane {

class LiveTransport;
class ServiceRegistry;
struct KernelApiConfig;

/// LiveTransport (its token refresher asks the AuthController), registered permanently.
struct TransportBindings {
    static LiveTransport& registerIn(ServiceRegistry& registry, const KernelApiConfig& config);
};

/// McpStatusController before the chat controller; TenantEventDispatcher after it.
struct RealtimeBindings {
    static void registerMcpStatus(ServiceRegistry& registry);
    static void registerDispatcher(ServiceRegistry& registry);
};

/// TranscriptApi, LastSeenStore, ChatController and LifecycleReconnector.
struct ChatBindings {
    static void registerIn(ServiceRegistry& registry, LocalizationsProvider texts = {});
};

} // namespace orvane
