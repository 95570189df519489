#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace orvane {

/// Reads the members of one incoming JSON object with the wire rules: a required member must be
/// present and non-null, a present member must have its JSON type, and absent or null takes the
/// default. The first failure sticks; callers build their record only when `ok()`.
class JsonMemberReader {
public:
    explicit JsonMemberReader(const QJsonObject& object)
        : m_object(object)
    {
    }

    [[nodiscard]] bool ok() const { return m_ok; }

    [[nodiscard]] QString requiredString(QLatin1StringView key);
    [[nodiscard]] std::optional<QString> optionalString(QLatin1StringView key);
    [[nodiscard]] QString stringOr(QLatin1StringView key, const QString& fallback);
    [[nodiscard]] bool requiredBool(QLatin1StringView key);
    [[nodiscard]] bool boolOr(QLatin1StringView key, bool fallback);
    /// A JSON number with an integral value; a number with a fraction fails. (The parsed
    /// object cannot tell "12.0" from "12"; `decodeServerEvent` checks the text for that.)
    [[nodiscard]] std::optional<qint64> optionalInt(QLatin1StringView key);
    /// Any JSON number, truncated toward zero (clamped to the 64-bit range).
    [[nodiscard]] std::optional<qint64> optionalNumber(QLatin1StringView key);
    /// An object member as a string-keyed map; empty when absent or null.
    [[nodiscard]] QVariantMap objectOrEmpty(QLatin1StringView key);
    /// A list member whose object entries are kept and every other entry is skipped.
    [[nodiscard]] QList<QVariantMap> objectList(QLatin1StringView key);

private:
    /// The member, or an undefined value when it is absent or null.
    [[nodiscard]] QJsonValue present(QLatin1StringView key) const;
    void fail() { m_ok = false; }

    const QJsonObject& m_object;
    bool m_ok = true;
};

/// True when the value is a JSON number with an integral value in the 64-bit range.
[[nodiscard]] bool isJsonInteger(const QJsonValue& value);
/// A JSON number truncated toward zero and clamped to the 64-bit range.
[[nodiscard]] qint64 truncatedNumber(double value);

} // namespace orvane
