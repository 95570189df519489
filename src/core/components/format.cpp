/*
 * Exposes the core timestamp formatter to QML by plain delegation.
 */
#include "format.h"

#include "core/format/format_timestamp.h"

namespace orvane {

QString Format::timestamp(const QString& text) const
{
    return formatTimestamp(text);
}

} // namespace orvane
