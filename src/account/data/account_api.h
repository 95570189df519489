#pragma once

#include "account/domain/identity_profile.h"
#include "account/domain/usage.h"

#include <QCoroTask>
#include <QString>

namespace orvane {

class KernelApiHttpClient;

/// The signed-in user's own account requests. Failures are the REST client's
/// KernelApiException family; an answer without the members a record needs is a
/// ContractException.
class AccountApi {
public:
    explicit AccountApi(KernelApiHttpClient& client);

    QCoro::Task<IdentityProfile> me();
    /// The updated profile.
    QCoro::Task<IdentityProfile> updateProfile(QString displayName);
    QCoro::Task<void> changePassword(QString currentPassword, QString newPassword);
    QCoro::Task<Usage> getUsage();
    QCoro::Task<void> deleteAccount();

private:
    KernelApiHttpClient& m_client;
};

} // namespace orvane
