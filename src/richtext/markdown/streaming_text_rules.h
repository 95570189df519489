#pragma once

#include "markdown_blocks.h"
#include "markdown_node.h"

#include <QChar>
#include <QStringView>

#include <optional>

// Character and line rules shared by the two ways a streamed delta avoids a full parse.
namespace orvane::markdown::streaming {

/// Characters that, after the first character of a line, start no Markdown syntax and cannot
/// complete one that is still open: no emphasis or strike delimiter, bracket, parenthesis,
/// backtick, dollar, backslash, angle bracket, colon, semicolon (entities) or line break.
[[nodiscard]] bool isPlainCharacter(QChar c);

/// Where the content of a line starts: after indentation and, in a list, after a list marker.
[[nodiscard]] qsizetype contentStart(QStringView line, bool allowListMarker);

/// Whether text appended to this line (without a line break) can never change which block the
/// line belongs to: its content has begun with something no block construct starts with, or
/// far enough to rule every one out (a thematic break, setext underline, list marker, fence,
/// heading, quote, HTML block, table delimiter row).
[[nodiscard]] bool lineKeepsItsBlock(QStringView line, bool allowListMarker);

/// The paragraph holding a block's document-order last inline content, when its last leaf is
/// a paragraph (the block itself, or the last item's last block of a list, nested or not); a
/// heading's own node for a heading.
[[nodiscard]] const MarkdownNode* lastParagraph(const MarkdownNode& node);

/// What the inline content of some words shows, and whether its first and last top-level
/// nodes are text nodes (which neighbouring text joins).
struct SimpleInline {
    InlineSpans spans;
    bool firstIsText = false;
    bool lastIsText = false;
};

/// The spans a paragraph shows for `words` (one line's text after whitespace, no backslash)
/// when they are plain text with only the everyday constructs written the everyday way:
/// "**bold**", "*em*", "_em_", "`code`", "$x^2$", "[text](target)", or one of them still
/// unclosed at the end. None for anything else, which the parser must read.
[[nodiscard]] std::optional<SimpleInline> parseSimpleInline(QStringView words);

/// Where the text of an ATX heading line starts ("## Step 3" → 3), when no "#" follows its
/// opening sequence; none for any other line.
[[nodiscard]] std::optional<qsizetype> atxHeadingContent(QStringView line);

/// Whitespace between words, as the inline parser sees it.
[[nodiscard]] inline bool isGap(QChar c) { return c == u' ' || c == u'\t'; }

} // namespace orvane::markdown::streaming
