/*
 * Builds a service registry for a test and signs in through it. The constructor fills in the
 * stores first, then the bindings, and waits for the session restore; after that a test can sign
 * in and fetch controllers. Each client has its own registry and in-memory stores, so two clients
 * can stand for two devices of one account.
 */
#pragma once

// A client signed in to a real orvane-kernel on loopback: the registry entries the account and
// administration controllers need, filled the way the app fills them.
#include "account/account_bindings.h"
#include "admin/admin_bindings.h"
#include "auth/application/auth_controller.h"
#include "auth/auth_bindings.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/registry/service_registry.h"
#include "kernel/kernel_harness.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "support/await.h"

#include <memory>
#include <variant>

namespace orvane::test {

class KernelClient {
public:
    explicit KernelClient(const QString& baseUrl, LocalizationsProvider texts = {})
    {
        registry.put<PreferenceStore>(std::make_shared<MemoryPreferenceStore>());
        registry.put<SecureStore>(std::make_shared<MemorySecureStore>());
        const KernelApiConfig config = KernelApiConfig::withBase(baseUrl);
        AuthBindings::registerIn(registry, config, texts);
        AccountBindings::registerIn(registry, texts);
        AdminBindings::registerIn(registry, texts);
        // Waits here so that no test signs in while the restore is still running.
        awaitVoid(auth().waitRestored());
    }

    [[nodiscard]] AuthController& auth() { return registry.find<AuthController>(); }
    [[nodiscard]] bool signedIn() { return std::holds_alternative<SignedIn>(auth().state.get()); }

    bool signIn(const QString& email, const QString& password = kt::kDemoPassword)
    {
        return await(auth().login(email, password, false));
    }

    template <typename T>
    [[nodiscard]] T& find() { return registry.find<T>(); }

    ServiceRegistry registry;
};

} // namespace orvane::test
