#pragma once

#include "markdown_blocks.h"
#include "markdown_node.h"

#include <QChar>
#include <QStringView>

#include <optional>

// Character, line and model rules shared by the ways a streamed delta avoids a full parse.
// Each rule lives here once, so that two fast paths cannot drift apart on what, say, counts
// as a word an autolink could grow in.
namespace orvane::markdown::streaming {

// ---- Characters

/// A line break as the parser counts them ("\n", and "\r" alone or before "\n").
[[nodiscard]] inline bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

/// Whitespace between words, as the inline parser sees it.
[[nodiscard]] inline bool isGap(QChar c) { return c == u' ' || c == u'\t'; }

/// Digits as list markers and emphasis flanking read them: ASCII only.
[[nodiscard]] inline bool isAsciiDigit(QChar c) { return c.unicode() < 0x80 && c.isDigit(); }
[[nodiscard]] inline bool isAsciiAlnum(QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); }

/// Characters that reach the parser's output as written. The parser turns NUL into U+FFFD,
/// and our delimiter protection does the same with lone surrogates (half of a pair may
/// arrive alone in a delta) and with the private delimiter characters.
[[nodiscard]] bool isKeptVerbatim(QChar c);

/// Characters that, after the first character of a line, start no Markdown syntax and cannot
/// complete one that is still open: no emphasis or strike delimiter, bracket, parenthesis,
/// backtick, dollar, backslash, angle bracket, colon, semicolon (entities) or line break.
[[nodiscard]] bool isPlainCharacter(QChar c);

/// Every character of `text` is plain (see isPlainCharacter).
[[nodiscard]] bool isPlainText(QStringView text);

/// Text an autolink could start in or grow into: "www.", a scheme's ":", an email's "@".
[[nodiscard]] bool mayStartAutolink(QStringView text);

/// Holds a line break or a backslash: either can change the blocks or the bare-LaTeX reading
/// of the text, which only a parse sorts out.
[[nodiscard]] bool holdsLineBreakOrBackslash(QStringView text);

// ---- Lines

/// Where the line holding offset `pos` starts.
[[nodiscard]] qsizetype lineStartBefore(QStringView text, qsizetype pos);

/// The end of `text` with trailing whitespace left out, but not before `begin`: a paragraph
/// shows no whitespace at its end until more words follow.
[[nodiscard]] qsizetype endBeforeTrailingGaps(QStringView text, qsizetype begin);

/// Offsets of the first lines of a text, counting line breaks as the parser does ("\n",
/// "\r\n" and a lone "\r").
class LineOffsets {
public:
    explicit LineOffsets(QStringView text)
        : m_text(text)
    {
    }
    /// Offset of the (1-based) line; cheapest when asked in increasing order.
    [[nodiscard]] qsizetype offsetOf(int line);

private:
    QStringView m_text;
    int m_line = 1;
    qsizetype m_offset = 0;
};

/// Where the content of a line starts: after indentation and, in a list, after a list marker.
[[nodiscard]] qsizetype contentStart(QStringView line, bool allowListMarker);

/// Whether text appended to this line (without a line break) can never change which block the
/// line belongs to: its content has begun with something no block construct starts with, or
/// far enough to rule every one out (a thematic break, setext underline, list marker, fence,
/// heading, quote, HTML block, table delimiter row).
[[nodiscard]] bool lineKeepsItsBlock(QStringView line, bool allowListMarker);

/// Whether a line at the margin after a blank line that starts with `first` may still belong to
/// a list before it: a new item or indented content may, anything else closes the list.
[[nodiscard]] bool mayContinueList(QChar first);

/// Where the text of an ATX heading line starts ("## Step 3" → 3), when no "#" follows its
/// opening sequence; none for any other line.
[[nodiscard]] std::optional<qsizetype> atxHeadingContent(QStringView line);

/// An item's first line read the everyday way: indentation (spaces), marker, 1 to 4 spaces, a
/// letter.
struct ItemLine {
    qsizetype indent = 0;
    bool ordered = false;
    QChar marker; ///< the bullet, or the delimiter after the digits
    qsizetype content = 0; ///< where the words start

    /// Items with the same marker at the same indentation are siblings.
    [[nodiscard]] bool sameMarker(const ItemLine& other) const
    {
        return indent == other.indent && ordered == other.ordered && marker == other.marker;
    }
};
[[nodiscard]] std::optional<ItemLine> itemLine(QStringView line);

// ---- Inline content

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

/// Text that an open construct leaves behind: an emphasis, strike or bracket opener without a
/// partner, a backtick string or dollar without a closer, raw HTML. Code and math content are
/// not text; a backslash never reaches the paths that ask.
[[nodiscard]] bool leavesSomethingOpen(const InlineSpans& spans);

/// A span of `text` in the paragraph's own style.
[[nodiscard]] InlineSpan textSpan(QString text, InlineSpan::Kind kind = InlineSpan::Kind::Text);

// ---- The tree and the model

/// How many levels of nested lists the fast paths follow down to a block's last inline
/// content; anything deeper takes the parser.
inline constexpr int maxListDepth = 8;

/// The paragraph holding a block's document-order last inline content, when its last leaf is
/// a paragraph (the block itself, or the last item's last block of a list, nested or not); a
/// heading's own node for a heading.
[[nodiscard]] const MarkdownNode* lastParagraph(const MarkdownNode& node);

/// The same place in the render model: a paragraph's or heading's spans; in a list, the last
/// item's last block's, or the item's own when it has no blocks. Null when there is none.
[[nodiscard]] const InlineSpans* lastSpans(const MarkdownBlock& block, int depth = 0);

/// A copy of `block` in which `edit(InlineSpans&)` changed the spans lastSpans() finds; null
/// when there are none or `edit` returns false. Only the blocks on the way are copied.
template <typename Edit>
[[nodiscard]] BlockPtr withLastSpans(const MarkdownBlock& block, Edit&& edit, int depth = 0)
{
    if (depth > maxListDepth)
        return nullptr;
    if (block.kind == MarkdownBlock::Kind::Paragraph || (depth == 0 && block.kind == MarkdownBlock::Kind::Heading)) {
        auto copy = std::make_shared<MarkdownBlock>(block);
        return edit(copy->spans) ? copy : nullptr;
    }
    if (block.kind != MarkdownBlock::Kind::List || block.items.isEmpty())
        return nullptr;
    auto copy = std::make_shared<MarkdownBlock>(block);
    ListItem& item = copy->items.last();
    if (item.blocks.isEmpty())
        return edit(item.spans) ? copy : nullptr;
    if (!item.blocks.last())
        return nullptr;
    BlockPtr inner = withLastSpans(*item.blocks.last(), edit, depth + 1);
    if (!inner)
        return nullptr;
    item.blocks.last() = std::move(inner);
    return copy;
}

/// The number of a list's first item (0 for a bullet list); none when its marker holds none.
[[nodiscard]] std::optional<qint64> firstItemNumber(const MarkdownBlock& list);

} // namespace orvane::markdown::streaming
