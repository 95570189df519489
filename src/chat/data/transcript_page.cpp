/*
 * Decodes the JSON body of a transcript page into plain structs. decodeTranscriptPage finds the
 * list of entries and passes each object to entryOf; one bad entry discards the whole page, so a
 * caller never sees a page with a silent gap from a malformed object.
 */
#include "chat/data/transcript_page.h"

#include "realtime/json_member_reader.h"

#include <QJsonArray>

namespace orvane {

using namespace Qt::StringLiterals;

namespace {

// A number is truncated; a string must hold an integer; anything else is unknown (0).
qint64 timestampOf(const QJsonValue& value)
{
    // Integers avoid the detour through double, which is exact only up to 2^53.
    if (value.isDouble())
        return isJsonInteger(value) ? value.toInteger() : truncatedNumber(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        // " 1700 " gives 1700, while "12.5" does not parse and gives 0.
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

std::optional<TranscriptEntry> entryOf(const QJsonObject& object)
{
    JsonMemberReader r(object);
    TranscriptEntry entry;
    entry.uuid = r.requiredString("uuid"_L1);
    (void)r.optionalString("parentUuid"_L1);
    entry.type = r.requiredString("type"_L1);
    (void)r.optionalString("cwd"_L1);
    if (!r.ok())
        return std::nullopt;
    // Read without the reader, so an unusable timestamp becomes 0 and does not fail the entry.
    entry.timestamp = timestampOf(object.value("timestamp"_L1));
    const QJsonValue message = object.value("message"_L1);
    if (!message.isNull())
        entry.message = message;
    return entry;
}

} // namespace

std::optional<TranscriptPage> decodeTranscriptPage(const QJsonObject& body)
{
    JsonMemberReader r(body);
    TranscriptPage page;
    page.nextCursor = r.optionalString("nextCursor"_L1);

    QJsonValue list = body.value("entries"_L1);
    // An empty "entries" array is present and gives an empty page; only an absent or null one
    // falls back to "items".
    if (list.isUndefined() || list.isNull())
        list = body.value("items"_L1);
    if (!r.ok() || !(list.isUndefined() || list.isNull() || list.isArray()))
        return std::nullopt;

    const QJsonArray elements = list.toArray();
    for (const QJsonValue element : elements) {
        if (!element.isObject())
            continue;
        std::optional<TranscriptEntry> entry = entryOf(element.toObject());
        if (!entry)
            return std::nullopt;
        page.entries.push_back(std::move(*entry));
    }
    return page;
}

} // namespace orvane
