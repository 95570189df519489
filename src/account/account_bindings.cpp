/*
 * Wires the account classes together through factories that look up their dependencies only when
 * they run. KernelApiHttpClient and AuthController may therefore be registered after this call, as
 * long as they are there before the first lookup that needs them.
 */
#include "account/account_bindings.h"

#include "account/application/password_change_controller.h"
#include "account/application/profile_controller.h"
#include "account/application/usage_controller.h"
#include "account/data/account_api.h"
#include "auth/application/auth_controller.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"

#include <memory>

namespace orvane {

void AccountBindings::registerIn(ServiceRegistry& registry, LocalizationsProvider texts)
{
    // The factories keep this pointer, so the registry must outlive them.
    ServiceRegistry* r = &registry;
    registry.putLazy<AccountApi>([r] { return std::make_shared<AccountApi>(r->find<KernelApiHttpClient>()); });
    registry.putLazy<ProfileController>(
        [r, texts] { return std::make_shared<ProfileController>(r->find<AccountApi>(), texts); });
    registry.putLazy<PasswordChangeController>([r, texts] {
        AuthController* auth = &r->find<AuthController>();
        // Holds a plain pointer, so the AuthController must still exist when a password change
        // signs out.
        PasswordChangeController::SignOut signOut = [auth] { return auth->logout(); };
        return std::make_shared<PasswordChangeController>(r->find<AccountApi>(), std::move(signOut), texts);
    });
    registry.putLazy<UsageController>(
        [r, texts] { return std::make_shared<UsageController>(r->find<AccountApi>(), texts); });
}

} // namespace orvane
