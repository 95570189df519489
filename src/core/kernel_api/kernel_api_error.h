#pragma once

#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

namespace orvane {

class AppLocalizations;

/// The backend's machine-readable error: a code and a human-readable message.
struct KernelApiErrorEnvelope {
    QString code;
    QString message;

    /// Accepts {"error": {"code", "message"}} and {"error": code, "message": …}; anything
    /// else (including a present "retryable" that is not a boolean or "trace_id" that is not
    /// a string) is no envelope.
    [[nodiscard]] static std::optional<KernelApiErrorEnvelope> tryParse(const QJsonValue& value);
    [[nodiscard]] QString toString() const;
    bool operator==(const KernelApiErrorEnvelope&) const = default;
};

/// The code callers log for a failure without an envelope.
inline constexpr char16_t kUnknownErrorCode[] = u"kernel_api.unknown";

/// Every failure of a REST call is one of this family.
class KernelApiException : public std::exception {
public:
    KernelApiException(QString message, std::optional<KernelApiErrorEnvelope> envelope = {},
        std::optional<int> statusCode = {});

    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] const std::optional<KernelApiErrorEnvelope>& envelope() const { return m_envelope; }
    [[nodiscard]] std::optional<int> statusCode() const { return m_statusCode; }
    /// The envelope's code, or "kernel_api.unknown".
    [[nodiscard]] QString code() const;
    [[nodiscard]] virtual QString typeName() const = 0;
    /// "Type(code: message) [HTTP status]".
    [[nodiscard]] QString toString() const;
    [[nodiscard]] const char* what() const noexcept override;

private:
    QString m_message;
    std::optional<KernelApiErrorEnvelope> m_envelope;
    std::optional<int> m_statusCode;
    mutable QByteArray m_what;
};

#define ORVANE_KERNEL_API_EXCEPTION(Name)                                                 \
    class Name : public KernelApiException {                                              \
    public:                                                                               \
        using KernelApiException::KernelApiException;                                     \
        [[nodiscard]] QString typeName() const override { return QStringLiteral(#Name); } \
    };

/// 401 or 403, or any failed answer whose envelope code begins with "auth.".
ORVANE_KERNEL_API_EXCEPTION(AuthException)
/// Any other status below 500.
ORVANE_KERNEL_API_EXCEPTION(ClientErrorException)
/// Any other status of 500 or more.
ORVANE_KERNEL_API_EXCEPTION(ServerErrorException)
/// The body is not what the caller needs.
ORVANE_KERNEL_API_EXCEPTION(ContractException)
/// The request did not complete (transport failure, time-out).
ORVANE_KERNEL_API_EXCEPTION(NetworkException)
/// Shown like a network failure.
ORVANE_KERNEL_API_EXCEPTION(TimeoutException)

#undef ORVANE_KERNEL_API_EXCEPTION

/// The text a screen shows for a failure, in the language of `texts` (English when null).
[[nodiscard]] QString humanizeKernelError(const std::exception& failure, const AppLocalizations* texts);

} // namespace orvane
