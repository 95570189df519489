#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvane {

/// A dotted release number ("0.10.2"), compared part by part as numbers, so 0.10.0 is newer
/// than 0.9.9 and 1.2 equals 1.2.0.
class AppVersion {
public:
    /// Nothing for anything but dot-separated decimal numbers; a leading "v" is allowed.
    [[nodiscard]] static std::optional<AppVersion> parse(const QString& text);

    [[nodiscard]] const QList<quint32>& parts() const { return m_parts; }
    /// The version as written in the text it was parsed from, without the leading "v".
    [[nodiscard]] const QString& toString() const { return m_text; }

    [[nodiscard]] int compare(const AppVersion& other) const;
    bool operator==(const AppVersion& other) const { return compare(other) == 0; }
    bool operator<(const AppVersion& other) const { return compare(other) < 0; }
    bool operator>(const AppVersion& other) const { return compare(other) > 0; }

private:
    QList<quint32> m_parts;
    QString m_text;
};

} // namespace orvane
