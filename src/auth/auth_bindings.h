#pragma once

#include "auth/application/auth_controller.h"

namespace orvane {

class KernelApiHttpClient;
class ServiceRegistry;
struct KernelApiConfig;

/// Registers the authentication entries in start-up order: SecureTokenStore,
/// AuthSessionStore, KernelApiHttpClient, AuthApi, AuthController (whose restore starts now).
/// Needs the PreferenceStore and SecureStore facilities registered before.
struct AuthBindings {
    static KernelApiHttpClient& registerIn(
        ServiceRegistry& registry, const KernelApiConfig& config, LocalizationsProvider localizations = {});
};

} // namespace orvane
