#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

/// One entry of a conversation's server-side transcript.
struct TranscriptEntry {
    QString uuid;
    QString type; ///< "user", "assistant", "thinking", "system", "tool", …
    qint64 timestamp = 0; ///< milliseconds since the epoch; 0 when unknown
    QJsonValue message = QJsonValue(QJsonValue::Undefined); ///< undefined when absent or null
};

/// One page of a transcript.
struct TranscriptPage {
    std::vector<TranscriptEntry> entries;
    std::optional<QString> nextCursor;
};

/// Reads a transcript page body. Entries come from "entries", or from "items" when that is
/// absent; non-object elements are skipped; a required member missing or a member of the wrong
/// type anywhere fails the whole page (nothing is returned).
[[nodiscard]] std::optional<TranscriptPage> decodeTranscriptPage(const QJsonObject& body);

} // namespace orvane
