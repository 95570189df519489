#pragma once

#include <QString>
#include <QStringList>

namespace orvane::markdown {

/// Models often write a display formula with no delimiters at all. These find such "bare"
/// LaTeX paragraphs and wrap them in "$$" lines before parsing.

/// Whether one paragraph is a formula without delimiters: at least two strong math commands,
/// fewer than four prose words once commands and math punctuation are removed, no CJK text,
/// nothing already delimited or fenced.
[[nodiscard]] bool looksLikeBareLatex(const QString& paragraph);

/// The answer with every bare-LaTeX paragraph wrapped in "$$" lines. When nothing is wrapped the
/// text comes back untouched, blank lines included; otherwise paragraphs are re-joined with one
/// blank line.
[[nodiscard]] QString wrapBareLatexBlocks(const QString& text);

/// The fence-aware paragraph split used by the wrapping, exposed for the streaming parser.
[[nodiscard]] QStringList splitBareLatexParagraphs(const QString& text);

/// "$$\n" + the trimmed paragraph + "\n$$".
[[nodiscard]] QString wrapAsDisplayMath(const QString& paragraph);

/// Whether a line toggles the fence state of the paragraph split.
[[nodiscard]] bool isFenceToggleLine(QStringView line);

} // namespace orvane::markdown
