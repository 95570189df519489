/*
 * Loads the usage through AccountApi and publishes it, or a failure text, through observables.
 */
#include "account/application/usage_controller.h"

#include "account/application/account_failure.h"
#include "account/data/account_api.h"

namespace orvane {

UsageController::UsageController(AccountApi& api, LocalizationsProvider texts, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_texts(std::move(texts))
{
}

QCoro::Task<void> UsageController::load()
{
    loading.set(true);
    error.set(std::nullopt);
    std::exception_ptr failure;
    try {
        Usage loaded = co_await m_api.getUsage();
        // Replaced only once the new figures have arrived, so the old ones stay visible during a
        // reload.
        usage.set(std::move(loaded));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        error.set(describeAccountFailure(failure, QStringLiteral("account.usage_load_failed"),
            AppLocalizations::orEnglish(m_texts ? m_texts() : nullptr)));
    // Cleared last, when the result or the error is already in place.
    loading.set(false);
}

} // namespace orvane
