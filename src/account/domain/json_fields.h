#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvane {

/// Reads the members of one record of an account or administration answer; a member that is
/// missing or of the wrong type throws ContractException naming the record and the member.
/// A null member reads as an absent one.
class JsonFields {
public:
    JsonFields(const QJsonObject& json, QString record)
        : m_json(json)
        , m_record(std::move(record))
    {
    }

    [[nodiscard]] QString requiredString(const QString& key) const;
    [[nodiscard]] std::optional<QString> optionalString(const QString& key) const;
    /// A whole number; absent or null is `std::nullopt`.
    [[nodiscard]] std::optional<qint64> optionalInteger(const QString& key) const;
    [[nodiscard]] QJsonObject requiredObject(const QString& key) const;

private:
    [[noreturn]] void malformed(const QString& what) const;

    const QJsonObject& m_json;
    QString m_record;
};

} // namespace orvane
