/*
 * Maps each account operation to one HTTP request and parses the JSON answer into a domain type
 * where there is one. Apart from the case handled in changePassword, exceptions pass through to
 * the awaiting caller, and the controllers turn them into texts.
 */
#include "account/data/account_api.h"

#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_error.h"
#include "core/kernel_api/kernel_api_http_client.h"

#include <QJsonObject>

namespace orvane {

AccountApi::AccountApi(KernelApiHttpClient& client)
    : m_client(client)
{
}

QCoro::Task<IdentityProfile> AccountApi::me()
{
    const QJsonObject body = co_await m_client.getJson(KernelApiEndpoints::authMe);
    co_return IdentityProfile::fromJson(body);
}

QCoro::Task<IdentityProfile> AccountApi::updateProfile(QString displayName)
{
    QJsonObject request;
    request.insert(u"display_name", displayName);
    // The answer is parsed as a full profile, so the caller needs no second read after a rename.
    const QJsonObject body = co_await m_client.patchJson(KernelApiEndpoints::me, request);
    co_return IdentityProfile::fromJson(body);
}

QCoro::Task<void> AccountApi::changePassword(QString currentPassword, QString newPassword)
{
    QJsonObject request;
    request.insert(u"current_password", currentPassword);
    request.insert(u"new_password", newPassword);
    std::optional<QJsonObject> body = std::move(request);
    try {
        // Only ContractException is swallowed; other failures, such as a refused password, still
        // reach the caller.
        co_await m_client.postJson(KernelApiEndpoints::mePassword, std::move(body));
    } catch (const ContractException&) {
        // The change was accepted; what the answer says does not matter.
    }
}

QCoro::Task<Usage> AccountApi::getUsage()
{
    const QJsonObject body = co_await m_client.getJson(KernelApiEndpoints::meUsage);
    co_return Usage::fromJson(body);
}

QCoro::Task<void> AccountApi::deleteAccount()
{
    // Uses the same endpoint as updateProfile; the HTTP method alone tells deletion from a rename.
    co_await m_client.deletePath(KernelApiEndpoints::me);
}

} // namespace orvane
