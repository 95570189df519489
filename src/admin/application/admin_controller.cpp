/*
 * Runs the administration requests against AdminApi and publishes the outcome through the
 * observables `loading` and `error` and the list `identities`. Each operation catches its
 * exception, hands it to fail() and reports the result by its return value, or in load() by
 * `error`. Creating, changing a role and deleting finish with load(), so the list shows the
 * server's state rather than a local guess.
 */
#include "admin/application/admin_controller.h"

#include "account/application/account_failure.h"
#include "admin/data/admin_api.h"
#include "core/kernel_api/kernel_api_error.h"

namespace orvane {

namespace {
// Rethrowing is how the type behind an exception_ptr is examined. The pointer must not be null, as
// rethrowing a null one is undefined.
bool isForbidden(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const KernelApiException& e) {
        return e.statusCode() == 403;
    } catch (...) {
        return false;
    }
}
} // namespace

AdminController::AdminController(AdminApi& api, LocalizationsProvider texts, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_texts(std::move(texts))
{
}

void AdminController::fail(std::exception_ptr failure, const QString& event)
{
    // A 403 empties the list, so identities loaded earlier do not stay on display once access is
    // refused. Other failures leave the rows in place.
    if (isForbidden(failure) && !identities.items().isEmpty())
        identities.remove(0, identities.size());
    // The provider may be empty; orEnglish() is then given a null pointer.
    error.set(describeAccountFailure(failure, event, AppLocalizations::orEnglish(m_texts ? m_texts() : nullptr)));
}

QCoro::Task<void> AdminController::load()
{
    loading.set(true);
    error.set(std::nullopt);
    std::exception_ptr failure;
    try {
        QList<AdminIdentity> listed = co_await m_api.listIdentities();
        // Assigned once the answer has arrived and been sorted, so a failed request leaves the
        // previous rows to fail().
        identities.assign(sortedForDisplay(std::move(listed)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        fail(failure, QStringLiteral("admin.load_failed"));
    // Comes last, so whoever reacts to the end of loading finds the list or the error already set.
    loading.set(false);
}

QCoro::Task<std::optional<AdminIdentity>> AdminController::create(
    std::optional<QString> displayName, QString email, QString initialPassword, QString role)
{
    std::optional<AdminIdentity> created;
    std::exception_ptr failure;
    try {
        created = co_await m_api.createIdentity(
            std::move(displayName), std::move(email), std::move(initialPassword), std::move(role));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        fail(failure, QStringLiteral("admin.create_failed"));
        co_return std::nullopt;
    }
    // load() handles its own failure: the new identity is still returned, and a failed reload
    // shows up in `error`.
    co_await load();
    co_return created;
}

QCoro::Task<bool> AdminController::setRole(QString id, QString role)
{
    std::exception_ptr failure;
    try {
        co_await m_api.setRole(std::move(id), std::move(role));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        fail(failure, QStringLiteral("admin.set_role_failed"));
        co_return false;
    }
    // The result speaks for the role change alone; it stays true when this reload fails.
    co_await load();
    co_return true;
}

QCoro::Task<bool> AdminController::resetPassword(QString id, QString newPassword)
{
    std::exception_ptr failure;
    try {
        co_await m_api.resetPassword(std::move(id), std::move(newPassword));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        fail(failure, QStringLiteral("admin.reset_password_failed"));
    // Unlike its neighbours, a password reset does not reload the list.
    co_return !failure;
}

QCoro::Task<bool> AdminController::deleteIdentity(QString id)
{
    std::exception_ptr failure;
    try {
        co_await m_api.deleteIdentity(std::move(id));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        fail(failure, QStringLiteral("admin.delete_failed"));
        co_return false;
    }
    // Reached after a successful deletion, so the removed identity leaves the list through the
    // server's answer.
    co_await load();
    co_return true;
}

} // namespace orvane
