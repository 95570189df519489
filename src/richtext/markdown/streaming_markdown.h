#pragma once

#include "markdown_blocks.h"
#include "markdown_parser.h"

#include <QString>

namespace orvane::markdown {

namespace streaming {
class LineOffsets;
}

/// The blocks of an answer while it streams. The text only grows; each change re-parses from
/// the start of the last block that can still change and keeps every block before it (the same
/// objects, so views bound to them stay). The result always equals `renderMarkdown` of the
/// whole text.
class StreamingMarkdown {
public:
    /// Sets the whole text. When it extends the previous text only the tail is re-parsed;
    /// anything else starts over.
    void setText(const QString& text);
    /// Appends a streamed delta.
    void append(QStringView delta);

    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] const BlockList& blocks() const;
    /// Characters handed to the parser since the last start-over, for measuring.
    [[nodiscard]] qint64 parsedCharacters() const { return m_parsedCharacters; }
    /// Deltas that only extended the text at the end of the last block, with no parse at all.
    [[nodiscard]] qint64 plainAppends() const { return m_plainAppends; }
    /// Deltas within the last line of a paragraph that re-parsed only the words after the last
    /// point where every construct before it was closed.
    [[nodiscard]] qint64 inlineParses() const { return m_inlineParses; }
    /// Of those, the ones whose words needed the Markdown parser itself rather than the
    /// reading of everyday constructs (see streaming_simple_inline.cpp).
    [[nodiscard]] qint64 wordParses() const { return m_wordParses; }
    /// Parses of whole blocks (from the start of the last block that can still change).
    [[nodiscard]] qint64 blockParses() const { return m_blockParses; }

private:
    struct Entry {
        qsizetype start = 0; ///< offset of the block's first line in the prepared text
        BlockPtr block; ///< null when the block shows nothing
        qsizetype after = -1; ///< offset of the line after its last line; -1 when unknown
        bool endsAtBlankLine = false;
        ParsedBlock::Shape shape = ParsedBlock::Shape::Other;
        /// Its last leaf is a paragraph (or it is a heading), which line breaks and blank lines
        /// after it leave as is.
        bool endsInParagraph = false;
        qsizetype lastItemStart = -1; ///< a list's last item's first line; -1 when unknown
    };

    /// Inline content of the last paragraph up to `end` in which nothing is left open: no
    /// delimiter, bracket, backtick or dollar waits for a partner, so no later text can change
    /// these spans.
    struct ClosedInline {
        InlineSpans spans;
        qsizetype end = 0;
        /// The last top-level node is a text node (shown as spans.last()): text that follows
        /// it directly joins it.
        bool lastIsText = false;
    };
    /// The last paragraph while text is appended to its last line (see streaming_inline_tail.cpp).
    struct InlineTail {
        bool valid = false;
        qsizetype contentStart = 0; ///< where the content of the last line starts
        bool heading = false; ///< the last line is an ATX heading: a "#" may close it
        /// When not `open`, the whole paragraph; its end is followed by whitespace at most.
        ClosedInline current;
        /// A closed prefix that whitespace follows; the words after it parse on their own.
        ClosedInline checkpoint;
        bool hasCheckpoint = false;
        /// The words after `checkpoint` leave something open, so `current` is not known.
        bool open = false;
    };

    void reset();

    // The fast paths. Each is entered at one function that states, at its top, what must hold
    // of the text before, the delta and the model for the shortcut to give what a full parse
    // gives. It checks that, and returns false having changed neither the text nor the blocks
    // when it does not hold. append() tries the first four; update() the last two, once the
    // text is in.
    /// Words in the last line of a paragraph, list item or heading, re-reading only those
    /// after the last point where everything was closed (streaming_inline_tail.cpp).
    bool appendToInlineTail(QStringView delta);
    /// Plain words at the end of a paragraph or list item, or code in an open fence, with no
    /// parse at all (streaming_plain_append.cpp).
    bool appendWithoutParsing(QStringView delta);
    /// A line break after the last line of a paragraph (streaming_plain_append.cpp).
    bool appendLineBreak(QStringView delta);
    /// A new list item line after the last item's paragraph (streaming_new_lines.cpp).
    bool appendListItem(QStringView delta);
    /// A one-line paragraph or heading after a blank line that closed everything before
    /// (streaming_new_lines.cpp).
    bool startParagraphWithoutParsing(qsizetype from);
    /// A block parse of a list's last item alone (streaming_markdown.cpp).
    bool updateLastListItem(qsizetype changed);

    /// Makes the state appendToInlineTail() relies on: after a parse, from the parsed tree;
    /// after a new line read without one, from what was read.
    void captureInlineTail(const MarkdownNode* lastNode);
    void resumeInlineTail(qsizetype contentStart, bool heading, ClosedInline current);

    // The general path: re-parse from the start of the last block that can still change.
    void update(qsizetype previousLength);
    [[nodiscard]] qsizetype firstChangedOffset(qsizetype previousLength, qsizetype previousFixed) const;
    [[nodiscard]] qsizetype reparseStart(qsizetype changed) const;
    void parseFrom(qsizetype from);
    [[nodiscard]] Entry entryFor(const ParsedBlock& parsed, qsizetype start, qsizetype from,
        streaming::LineOffsets& lines) const;
    [[nodiscard]] qsizetype finishedBlockEnd(qsizetype previousLength) const;
    [[nodiscard]] bool listClosedBefore(const Entry& list, qsizetype changed) const;

    /// No bare formula is wrapped and no link reference definition may be in the text: then the
    /// text is parsed as written and a change at its end changes nothing before the block it
    /// is in. Every fast path needs this.
    [[nodiscard]] bool parsedAsWritten() const { return !wrappedMode() && !m_referencesPossible; }
    void scanParagraphs();
    void finishParagraph(qsizetype begin, qsizetype end);
    [[nodiscard]] bool wrappedMode() const { return m_anyFinishedWrapped || m_tailWrapped; }
    [[nodiscard]] QString preparedFrom(qsizetype offset) const;

    QString m_text;

    // Bare-LaTeX pre-pass, kept incrementally: paragraphs before m_scanPos are final.
    qsizetype m_scanPos = 0;
    QString m_fixedPrepared; ///< the final paragraphs, prepared and joined
    bool m_anyFinishedWrapped = false;
    qsizetype m_tailBegin = -1;
    qsizetype m_tailEnd = -1;
    bool m_tailWrapped = false;

    bool m_parsedWrapped = false;
    bool m_referencesPossible = false;
    QList<Entry> m_entries;
    BlockList m_blocks;
    bool m_blank = true;
    qint64 m_parsedCharacters = 0;
    qint64 m_plainAppends = 0;
    qint64 m_inlineParses = 0;
    qint64 m_wordParses = 0;
    qint64 m_blockParses = 0;
    bool m_tailHasBackslash = false;
    InlineTail m_inline;
};

} // namespace orvane::markdown
