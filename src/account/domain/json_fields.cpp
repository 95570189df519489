/*
 * Reads typed members out of one JSON object and sends each mismatch to malformed(), which throws.
 * Because malformed() does not return, the conversion after a check works on a value of the right
 * type.
 */
#include "account/domain/json_fields.h"

#include "core/kernel_api/kernel_api_error.h"

#include <cmath>

namespace orvane {

void JsonFields::malformed(const QString& what) const
{
    throw ContractException(QStringLiteral("malformed %1: %2").arg(m_record, what));
}

// A null counts as present here: it fails as "not a string", while an absent key fails as
// "missing". An empty string passes.
QString JsonFields::requiredString(const QString& key) const
{
    const QJsonValue value = m_json.value(key);
    if (!value.isString())
        malformed(key + (value.isUndefined() ? QStringLiteral(" missing") : QStringLiteral(" not a string")));
    return value.toString();
}

std::optional<QString> JsonFields::optionalString(const QString& key) const
{
    const QJsonValue value = m_json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        malformed(key + QStringLiteral(" not a string"));
    return value.toString();
}

std::optional<qint64> JsonFields::optionalInteger(const QString& key) const
{
    const QJsonValue value = m_json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const double number = value.toDouble();
    // Bounded first: converting an out-of-range double to an integer is undefined.
    if (!value.isDouble() || number != std::floor(number) || std::abs(number) > 9.0e15)
        malformed(key + QStringLiteral(" not a whole number"));
    return static_cast<qint64>(number);
}

QJsonObject JsonFields::requiredObject(const QString& key) const
{
    const QJsonValue value = m_json.value(key);
    if (!value.isObject())
        malformed(key + (value.isUndefined() ? QStringLiteral(" missing") : QStringLiteral(" not an object")));
    return value.toObject();
}

} // namespace orvane
