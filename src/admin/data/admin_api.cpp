/*
 * Carries out the administration operations as requests of the REST client and turns the JSON
 * answers into AdminIdentity records. Bodies are built here, paths come from KernelApiEndpoints,
 * and AdminIdentity::fromJson checks the records. Apart from one case in resetPassword nothing is
 * caught, so a failure travels through the awaited task to the caller. The only state is the
 * reference to the client, which must outlive this object and its running tasks.
 */
#include "admin/data/admin_api.h"

#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_error.h"
#include "core/kernel_api/kernel_api_http_client.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvane {

AdminApi::AdminApi(KernelApiHttpClient& client)
    : m_client(client)
{
}

QCoro::Task<QList<AdminIdentity>> AdminApi::listIdentities()
{
    const QJsonObject body = co_await m_client.getJson(KernelApiEndpoints::adminIdentities);
    const QJsonValue list = body.value(u"identities");
    QList<AdminIdentity> identities;
    if (list.isUndefined() || list.isNull())
        co_return identities;
    if (!list.isArray())
        throw ContractException(QStringLiteral("malformed identity list: identities not an array"));
    for (const QJsonValue& element : list.toArray()) {
        if (!element.isObject())
            throw ContractException(QStringLiteral("malformed identity list: an element is not an object"));
        // One bad record fails the whole listing: fromJson throws, and the records appended so far
        // are dropped.
        identities.append(AdminIdentity::fromJson(element.toObject()));
    }
    co_return identities;
}

QCoro::Task<AdminIdentity> AdminApi::createIdentity(
    std::optional<QString> displayName, QString email, QString initialPassword, QString role)
{
    QJsonObject request;
    request.insert(u"email", email);
    request.insert(u"initial_password", initialPassword);
    if (displayName && !displayName->isEmpty())
        request.insert(u"display_name", *displayName);
    request.insert(u"role", role);
    // The move takes the members out of request, so everything to be sent has to be inserted above
    // this line.
    std::optional<QJsonObject> body = std::move(request);
    const QJsonObject created = co_await m_client.postJson(KernelApiEndpoints::adminIdentities, std::move(body));
    co_return AdminIdentity::fromJson(created);
}

QCoro::Task<AdminIdentity> AdminApi::setRole(QString id, QString role)
{
    QJsonObject request;
    request.insert(u"role", role);
    std::optional<QJsonObject> body = std::move(request);
    const QString path = KernelApiEndpoints::adminIdentityRole(id);
    const QJsonObject updated = co_await m_client.postJson(path, std::move(body));
    co_return AdminIdentity::fromJson(updated);
}

QCoro::Task<void> AdminApi::resetPassword(QString id, QString newPassword)
{
    QJsonObject request;
    request.insert(u"new_password", newPassword);
    std::optional<QJsonObject> body = std::move(request);
    // Only an unusable answer is swallowed. Other exceptions, such as the one for a refusal, still
    // reach the caller, so a password that was not set does not count as set.
    try {
        const QString path = KernelApiEndpoints::adminIdentityPassword(id);
        co_await m_client.postJson(path, std::move(body));
    } catch (const ContractException&) {
        // The password was set; what the answer says does not matter.
    }
}

QCoro::Task<void> AdminApi::deleteIdentity(QString id)
{
    const QString path = KernelApiEndpoints::adminIdentityById(id);
    co_await m_client.deletePath(path);
}

} // namespace orvane
