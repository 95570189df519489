#pragma once

#include "chat/domain/chat_message.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane::bubbles {

/// A message time as the bubbles show it, in local time against the local date of `now`:
/// "HH:mm" on the same day, "MM-dd HH:mm" in the same year, "yyyy-MM-dd HH:mm" otherwise
/// (the year not padded).
[[nodiscard]] QString formatBubbleTimestamp(const QDateTime& time, const QDateTime& now);

/// Number of characters (code points) of `text`, the unit of the footers' counts.
[[nodiscard]] qsizetype characterCount(const QString& text);

/// "12s · 340 chars · ~113 tok" while a message streams; none before `startedAt` is known or
/// while both the seconds and the characters are 0.
[[nodiscard]] std::optional<QString> progressLabel(const ChatMessage& message, const QDateTime& now);

/// The time under a finished message: its `finishedAt`, else its `createdAt`; none without
/// either.
[[nodiscard]] std::optional<QString> clockLabel(const ChatMessage& message, const QDateTime& now);

/// "12s · 850 in · 300 out · 25.0 tok/s" for a finished message with a known start, end and at
/// least one token count; none otherwise. The speed needs completion tokens and a second.
[[nodiscard]] std::optional<QString> statsLabel(const ChatMessage& message);

/// Title of a reasoning fold: with live figures while it streams, with the stats (or the
/// character count) once finished.
[[nodiscard]] QString reasoningTitle(const ChatMessage& message, const QDateTime& now);

/// Title of a verification fold from the verdict: "Verified  ✓" for a pass, "Verified  — why"
/// or "Verified  ↻" for a revision, "Verifying…" without a verdict.
[[nodiscard]] QString verifyTitle(const ChatMessage& message);

/// Whether a reasoning or verification fold is open: the user's choice once made, else open
/// while the message streams, else the row's hint.
[[nodiscard]] bool foldOpen(std::optional<bool> userChoice, bool streaming, bool expandedHint);

} // namespace orvane::bubbles
