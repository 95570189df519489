#pragma once

#include "admin/domain/admin_identity.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

class KernelApiHttpClient;

/// The tenant administration requests. Failures are the REST client's KernelApiException
/// family (a member's request is refused with 403); an answer without the members a record
/// needs is a ContractException.
class AdminApi {
public:
    explicit AdminApi(KernelApiHttpClient& client);

    /// The list under "identities"; missing or null is an empty list.
    QCoro::Task<QList<AdminIdentity>> listIdentities();
    /// "display_name" is sent only when given and not empty.
    QCoro::Task<AdminIdentity> createIdentity(
        std::optional<QString> displayName, QString email, QString initialPassword, QString role);
    QCoro::Task<AdminIdentity> setRole(QString id, QString role);
    QCoro::Task<void> resetPassword(QString id, QString newPassword);
    QCoro::Task<void> deleteIdentity(QString id);

private:
    KernelApiHttpClient& m_client;
};

} // namespace orvane
