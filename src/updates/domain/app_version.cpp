/*
 * Reads a dotted version into a list of numbers and orders two such lists from the left, the first
 * difference deciding. The text plays no part in comparing, so "1.2" and "1.02" are equal yet
 * print differently.
 */
#include "updates/domain/app_version.h"

#include <QStringList>

namespace orvane {

std::optional<AppVersion> AppVersion::parse(const QString& text)
{
    QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('v')) || trimmed.startsWith(QLatin1Char('V')))
        trimmed.remove(0, 1);
    if (trimmed.isEmpty())
        return std::nullopt;
    AppVersion version;
    // split keeps empty pieces, so "1..2" and "1." are rejected in the loop below.
    const QStringList pieces = trimmed.split(QLatin1Char('.'));
    for (const QString& piece : pieces) {
        // Digits only: toUInt alone would take "+3" or " 3", and a part past nine digits
        // would overflow.
        if (piece.isEmpty() || piece.size() > 9)
            return std::nullopt;
        for (const QChar c : piece) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        version.m_parts.append(piece.toUInt());
    }
    version.m_text = trimmed;
    return version;
}

int AppVersion::compare(const AppVersion& other) const
{
    const qsizetype count = std::max(m_parts.size(), other.m_parts.size());
    for (qsizetype i = 0; i < count; ++i) {
        // Past the end of the shorter list value() gives 0: 1.2 against 1.2.1 compares 0 with 1
        // and returns -1.
        const quint32 mine = m_parts.value(i, 0);
        const quint32 theirs = other.m_parts.value(i, 0);
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }
    return 0;
}

} // namespace orvane
