/*
 * Parses the backend's error bodies, carries them in exceptions and turns those into text for the
 * user. A parsed body becomes an optional envelope, which the exception keeps beside its message
 * and HTTP status. From there code() and toString() describe the failure in technical terms, while
 * humanizeKernelError() picks a sentence by exception type and shows the backend's own message for
 * client and auth failures only.
 */
#include "core/kernel_api/kernel_api_error.h"

#include "l10n/app_localizations.h"

#include <QJsonObject>

namespace orvane {

std::optional<KernelApiErrorEnvelope> KernelApiErrorEnvelope::tryParse(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // Absent members pass; a present one of the wrong type rejects the whole envelope, so
    // "retryable": 1 fails.
    const auto optionalMembersOk = [](const QJsonObject& o) {
        if (o.contains(u"retryable") && !o.value(u"retryable").isBool())
            return false;
        if (o.contains(u"trace_id") && !o.value(u"trace_id").isString())
            return false;
        return true;
    };
    const QJsonValue error = object.value(u"error");
    // An object under "error" commits to the nested form: if it is malformed, the flat form is not
    // tried.
    if (error.isObject()) {
        const QJsonObject nested = error.toObject();
        const QJsonValue code = nested.value(u"code");
        const QJsonValue message = nested.value(u"message");
        if (!code.isString() || !message.isString() || !optionalMembersOk(nested))
            return std::nullopt;
        return KernelApiErrorEnvelope { code.toString(), message.toString() };
    }
    const QJsonValue message = object.value(u"message");
    if (!error.isString() || !message.isString() || !optionalMembersOk(object))
        return std::nullopt;
    return KernelApiErrorEnvelope { error.toString(), message.toString() };
}

QString KernelApiErrorEnvelope::toString() const
{
    // The two-string arg() substitutes both at once, so a "%2" inside the code stays literal.
    return QStringLiteral("KernelApiError(%1: %2)").arg(code, message);
}

KernelApiException::KernelApiException(
    QString message, std::optional<KernelApiErrorEnvelope> envelope, std::optional<int> statusCode)
    : m_message(std::move(message))
    , m_envelope(std::move(envelope))
    , m_statusCode(statusCode)
{
}

QString KernelApiException::code() const
{
    return m_envelope ? m_envelope->code : QString::fromUtf16(kUnknownErrorCode);
}

QString KernelApiException::toString() const
{
    QString text = typeName() + QLatin1Char('(') + code() + QStringLiteral(": ") + m_message
        + QLatin1Char(')');
    if (m_statusCode)
        text += QStringLiteral(" [HTTP %1]").arg(*m_statusCode);
    return text;
}

const char* KernelApiException::what() const noexcept
{
    // Built on first use because typeName() is pure virtual and cannot be called from the base
    // constructor; the member keeps the returned pointer valid while the exception lives.
    if (m_what.isEmpty())
        m_what = toString().toUtf8();
    return m_what.constData();
}

QString humanizeKernelError(const std::exception& failure, const AppLocalizations* texts)
{
    const AppLocalizations& l10n = AppLocalizations::orEnglish(texts);
    const auto generic = [&] {
        return l10n.text("KernelApi", QT_TRANSLATE_NOOP("KernelApi", "Something went wrong. Please try again."));
    };
    if (dynamic_cast<const ServerErrorException*>(&failure))
        return l10n.text("KernelApi",
            QT_TRANSLATE_NOOP("KernelApi", "Something went wrong on the server. Try again."));
    if (dynamic_cast<const NetworkException*>(&failure) || dynamic_cast<const TimeoutException*>(&failure))
        return l10n.text("KernelApi",
            QT_TRANSLATE_NOOP("KernelApi", "Can't reach the server. Check your connection."));
    if (dynamic_cast<const ClientErrorException*>(&failure) || dynamic_cast<const AuthException*>(&failure)) {
        const auto& envelope = static_cast<const KernelApiException&>(failure).envelope();
        // A blank message or a missing envelope falls through to the generic sentence, which
        // ContractException gets as well.
        if (envelope && !envelope->message.trimmed().isEmpty())
            return envelope->message;
    }
    return generic();
}

} // namespace orvane
