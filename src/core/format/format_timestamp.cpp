#include "core/format/format_timestamp.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace orvane {

QString formatTimestamp(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Qt::ISODateWithMs reads the offset ("Z", "+08:00") when there is one and local time
    // when there is none, and accepts a space in place of the "T".
    const QDateTime instant = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!instant.isValid())
        return text;
    // The pattern has digits only; the C locale keeps them Western whatever the interface language.
    return QLocale::c().toString(instant.toLocalTime(), u"yyyy-MM-dd HH:mm"_s);
}

} // namespace orvane
