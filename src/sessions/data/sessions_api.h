#pragma once

#include "sessions/domain/session_summary.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace orvane {

class KernelApiHttpClient;

/// The conversation requests of the backend. Failures are the REST client's KernelApiException
/// family; a body without the members a record needs is a ContractException.
class SessionsApi {
public:
    explicit SessionsApi(KernelApiHttpClient& client);

    /// One page of 100 rows, after `cursor` when given.
    QCoro::Task<SessionListPage> list(std::optional<QString> cursor);
    QCoro::Task<SessionDetail> get(QString sessionId);
    QCoro::Task<void> rename(QString sessionId, QString title);
    QCoro::Task<void> setPinned(QString sessionId, bool pinned);
    QCoro::Task<void> softDelete(QString sessionId);

private:
    KernelApiHttpClient& m_client;
};

} // namespace orvane
