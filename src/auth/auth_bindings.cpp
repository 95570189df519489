#include "auth/auth_bindings.h"

#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"

#include <memory>
#include <stdexcept>

namespace orvane {

KernelApiHttpClient& AuthBindings::registerIn(
    ServiceRegistry& registry, const KernelApiConfig& config, LocalizationsProvider localizations)
{
    auto& preferences = registry.find<PreferenceStore>();
    auto& secure = registry.find<SecureStore>();
    // Tokens are kept per server: the one requests go to now, which the client (made next)
    // knows. The run starts on its home server, which owns tokens stored before that.
    auto clientSlot = std::make_shared<KernelApiHttpClient*>(nullptr);
    auto& tokenStore = registry.put(std::make_shared<SecureTokenStore>(
        secure, preferences, [clientSlot] { return *clientSlot ? (*clientSlot)->baseUrl() : QString(); },
        config.baseUrl));
    auto& sessionStore = registry.put(std::make_shared<AuthSessionStore>(preferences));

    // The client asks the controller for its token; the controller needs the client first,
    // so the provider reaches it through a slot filled right after the controller exists.
    auto controllerSlot = std::make_shared<AuthController*>(nullptr);
    auto& client = registry.put(std::make_shared<KernelApiHttpClient>(config, [controllerSlot] {
        if (!*controllerSlot)
            throw std::logic_error("accessTokenProvider used before the AuthController exists");
        return (*controllerSlot)->currentToken();
    }));
    *clientSlot = &client;
    auto& api = registry.put(std::make_shared<AuthApi>(client));
    auto controller = std::make_shared<AuthController>(
        api, config, client, sessionStore, tokenStore, std::move(localizations));
    *controllerSlot = controller.get();
    registry.put(controller);
    return client;
}

} // namespace orvane
