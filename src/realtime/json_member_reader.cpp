/*
 * Looks up members of one JSON object by key and checks their JSON type, turning a mismatch into a
 * sticky failure flag instead of an early exit. The accessors share one lookup that folds null
 * into absent, then return the value, a default or nothing. A caller can therefore read a whole
 * record in a row and test `ok()` once at the end. The reader holds a reference to the object, so
 * the object must outlive it.
 */
#include "realtime/json_member_reader.h"

#include <QJsonArray>
#include <QVariant>

#include <cmath>
#include <limits>

namespace orvane {

bool isJsonInteger(const QJsonValue& value)
{
    // The parser stores every number with an integral value as an integer (it also turns "12.0"
    // and "1e3" into 12 and 1000, so those pass too) and every other number as a double.
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

qint64 truncatedNumber(double value)
{
    // Out of range (or not a number) would be undefined behaviour in the conversion.
    constexpr double kMax = 9223372036854774784.0; // largest double below 2^63
    // NaN compares false with both bounds below, so it has to be caught first.
    if (std::isnan(value))
        return 0;
    if (value >= kMax)
        return std::numeric_limits<qint64>::max();
    if (value <= -kMax)
        return std::numeric_limits<qint64>::min();
    // Drops the fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<qint64>(std::trunc(value));
}

QJsonValue JsonMemberReader::present(QLatin1StringView key) const
{
    // An absent key already yields Undefined, so mapping null to it leaves the accessors one state
    // to test.
    const QJsonValue value = m_object.value(key);
    if (value.isNull())
        return QJsonValue(QJsonValue::Undefined);
    return value;
}

QString JsonMemberReader::requiredString(QLatin1StringView key)
{
    // Undefined is not a string either, so absent, null and a wrong type all fail here; an empty
    // string passes.
    const QJsonValue value = present(key);
    if (!value.isString()) {
        fail();
        return {};
    }
    return value.toString();
}

std::optional<QString> JsonMemberReader::optionalString(QLatin1StringView key)
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isString()) {
        // The result looks the same as for an absent member; only `ok()` tells them apart.
        fail();
        return std::nullopt;
    }
    return value.toString();
}

QString JsonMemberReader::stringOr(QLatin1StringView key, const QString& fallback)
{
    return optionalString(key).value_or(fallback);
}

bool JsonMemberReader::requiredBool(QLatin1StringView key)
{
    const QJsonValue value = present(key);
    if (!value.isBool()) {
        fail();
        return false;
    }
    return value.toBool();
}

bool JsonMemberReader::boolOr(QLatin1StringView key, bool fallback)
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return fallback;
    if (!value.isBool()) {
        fail();
        return fallback;
    }
    return value.toBool();
}

std::optional<qint64> JsonMemberReader::optionalInt(QLatin1StringView key)
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!isJsonInteger(value)) {
        fail();
        return std::nullopt;
    }
    return value.toInteger();
}

std::optional<qint64> JsonMemberReader::optionalNumber(QLatin1StringView key)
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isDouble()) {
        fail();
        return std::nullopt;
    }
    // Integers skip the double, which is exact only up to 2^53: 9007199254740993 would come back
    // as 9007199254740992.
    if (isJsonInteger(value))
        return value.toInteger();
    return truncatedNumber(value.toDouble());
}

QVariantMap JsonMemberReader::objectOrEmpty(QLatin1StringView key)
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return {};
    if (!value.isObject()) {
        fail();
        return {};
    }
    return value.toObject().toVariantMap();
}

QList<QVariantMap> JsonMemberReader::objectList(QLatin1StringView key)
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return {};
    if (!value.isArray()) {
        fail();
        return {};
    }
    QList<QVariantMap> entries;
    const QJsonArray array = value.toArray();
    // A stray entry does not fail the reader: [{"a":1}, 5, null] gives a list of one map.
    for (const QJsonValue entry : array) {
        if (entry.isObject())
            entries.append(entry.toObject().toVariantMap());
    }
    return entries;
}

} // namespace orvane
