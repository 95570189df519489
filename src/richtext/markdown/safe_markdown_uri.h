#pragma once

#include <QUrl>

#include <optional>

namespace orvane::markdown {

/// The target of a Markdown link when it is safe to open: an absolute "http", "https" or
/// "mailto" address (scheme compared case-insensitively). Relative paths, "javascript:",
/// "file:" and every other scheme give none, and the link shows as plain text.
[[nodiscard]] std::optional<QUrl> safeMarkdownUri(const QString& target);

} // namespace orvane::markdown
