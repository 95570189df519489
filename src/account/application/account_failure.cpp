/*
 * Turns a stored exception into a message or a code by rethrowing it and catching it by type, so
 * both functions need a non-null pointer.
 */
#include "account/application/account_failure.h"

#include "core/kernel_api/kernel_api_error.h"
#include "core/logging/orvane_logger.h"

namespace orvane {

QString describeAccountFailure(std::exception_ptr failure, const QString& event, const AppLocalizations& texts)
{
    try {
        std::rethrow_exception(failure);
    } catch (const KernelApiException& e) {
        LogFields fields { { QStringLiteral("code"), e.code() } };
        // The status is logged only when the failure carries one.
        if (e.statusCode())
            fields.emplace_back(QStringLiteral("status"), *e.statusCode());
        OrvaneLogger::root().warn(event, fields);
        return humanizeKernelError(e, &texts);
    }
}

QString failureCode(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const KernelApiException& e) {
        // A failure without an envelope gives an empty code.
        return e.envelope() ? e.envelope()->code : QString();
    } catch (...) {
        return {};
    }
}

} // namespace orvane
