/*
 * Both operations follow one pattern: raise a flag, clear the error, await the API, then publish
 * either the profile or an error text. They share `error`, so starting one clears the message left
 * by the other.
 */
#include "account/application/profile_controller.h"

#include "account/application/account_failure.h"
#include "account/data/account_api.h"

namespace orvane {

ProfileController::ProfileController(AccountApi& api, LocalizationsProvider texts, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_texts(std::move(texts))
{
}

QCoro::Task<void> ProfileController::load()
{
    loading.set(true);
    error.set(std::nullopt);
    std::exception_ptr failure;
    try {
        IdentityProfile loaded = co_await m_api.me();
        // Reached only after a complete answer, which is why a failed load leaves the earlier
        // profile in place.
        profile.set(std::move(loaded));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        error.set(describeAccountFailure(failure, QStringLiteral("account.profile_load_failed"),
            AppLocalizations::orEnglish(m_texts ? m_texts() : nullptr)));
    loading.set(false);
}

QCoro::Task<bool> ProfileController::updateDisplayName(QString name)
{
    saving.set(true);
    error.set(std::nullopt);
    std::exception_ptr failure;
    try {
        IdentityProfile updated = co_await m_api.updateProfile(name);
        // Takes the profile the server returned, not the name that was sent.
        profile.set(std::move(updated));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        error.set(describeAccountFailure(failure, QStringLiteral("account.profile_save_failed"),
            AppLocalizations::orEnglish(m_texts ? m_texts() : nullptr)));
    // Cleared after `error` is set, so an observer of `saving` finds the message already there.
    saving.set(false);
    co_return !failure;
}

} // namespace orvane
