/*
 * Runs a password change as one coroutine: the request, then the sign-out, with the outcome
 * published through observables. A failure of either step is turned into text by humanize.
 */
#include "account/application/password_change_controller.h"

#include "account/application/account_failure.h"
#include "account/data/account_api.h"

namespace orvane {

namespace {
// Must equal the literal in the QT_TRANSLATE_NOOP calls below, or the lookup misses the extracted
// texts.
const char* const kContext = "Account";
} // namespace

PasswordChangeController::PasswordChangeController(
    AccountApi& api, SignOut signOut, LocalizationsProvider texts, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_signOut(std::move(signOut))
    , m_texts(std::move(texts))
{
}

QString PasswordChangeController::humanize(std::exception_ptr failure, const AppLocalizations& texts)
{
    // The two refusals with their own texts return before describeAccountFailure, so they are not
    // logged.
    const QString code = failureCode(failure);
    if (code == u"password_mismatch")
        return texts.text(kContext, QT_TRANSLATE_NOOP("Account", "Current password is incorrect"));
    if (code == u"weak_password")
        return texts.text(kContext, QT_TRANSLATE_NOOP("Account", "Password does not meet policy"));
    return describeAccountFailure(failure, QStringLiteral("account.password_change_failed"), texts);
}

QCoro::Task<bool> PasswordChangeController::submit(QString currentPassword, QString newPassword)
{
    busy.set(true);
    error.set(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await m_api.changePassword(std::move(currentPassword), std::move(newPassword));
        // Set before the sign-out, so if that fails, `succeeded` stays true while submit returns
        // false.
        succeeded.set(true);
        // Every session of the account has ended on the server; this one ends here too.
        if (m_signOut)
            co_await m_signOut();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        error.set(humanize(failure, AppLocalizations::orEnglish(m_texts ? m_texts() : nullptr)));
    busy.set(false);
    co_return !failure;
}

} // namespace orvane
