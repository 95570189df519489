#include "markdown_renderer.h"
#include "streaming_markdown.h"
#include "streaming_text_rules.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown {

// Most deltas land in the last line of the paragraph (or list item) being written, and most of
// those contain some syntax: "**", "`", "[", "$". Re-parsing the whole paragraph for each costs
// the paragraph's length every time. Instead, the paragraph's inline content is cut at
// whitespace after which nothing is left open: every delimiter run, bracket, backtick string
// and dollar before the cut has found its partner or been given up as text in a way no later
// text can change (an unpartnered one shows as literal text, which is what is checked). Then
// the inline parse of the whole line is the parse before the cut, the whitespace, and the parse
// of the words after it on their own; only those words are parsed. Each delta re-parses only
// the words since the last such cut; plain words are appended with no parse at all.

namespace {

using streaming::isGap;
using streaming::isPlainText;
using streaming::leavesSomethingOpen;
using streaming::mayStartAutolink;
using streaming::textSpan;

int nodeDepth(const QList<MarkdownNode>& nodes, int limit)
{
    int deepest = 0;
    for (const MarkdownNode& node : nodes) {
        if (deepest >= limit)
            break;
        if (!node.children.isEmpty())
            deepest = std::max(deepest, 1 + nodeDepth(node.children, limit));
    }
    return deepest;
}

} // namespace

void StreamingMarkdown::captureInlineTail(const MarkdownNode* lastNode)
{
    // After a parse, from the tree: the last block is a paragraph, list or ATX heading whose
    // model reaches the text's end, its last line's start rules out every block construct
    // whatever follows on it, and its inline content leaves nothing open.
    m_inline = {};
    if (!lastNode || m_entries.isEmpty() || !parsedAsWritten() || m_tailHasBackslash)
        return;
    const Entry& last = m_entries.last();
    const bool list = last.shape == ParsedBlock::Shape::List;
    const bool heading = last.shape == ParsedBlock::Shape::Heading;
    if (!last.block || last.after != m_text.size() || (last.shape != ParsedBlock::Shape::Paragraph && !list && !heading))
        return;
    const qsizetype lineStart = streaming::lineStartBefore(m_text, m_text.size());
    const QStringView line = QStringView(m_text).sliced(lineStart);
    qsizetype contentStart = lineStart + streaming::contentStart(line, list);
    if (heading) {
        // An ATX heading on this one line, with no "#" after its opening sequence that could
        // become a closing one: the words after it are its text whatever follows.
        const std::optional<qsizetype> text = streaming::atxHeadingContent(line);
        if (lineStart != last.start || !text)
            return;
        contentStart = lineStart + *text;
    } else if (!streaming::lineKeepsItsBlock(line, list) || lineStart < last.start) {
        return;
    }
    const MarkdownNode* paragraph = streaming::lastParagraph(*lastNode);
    if (!paragraph || paragraph->children.isEmpty())
        return;
    // A top-level paragraph shows exactly its children's spans; in a list, the spans found by
    // following the renderer must be the last paragraph's.
    const InlineSpans* shown = streaming::lastSpans(*last.block);
    if (!shown || shown->isEmpty() || (list && *shown != MarkdownInlineRenderer::inlineSpans(paragraph->children))
        || leavesSomethingOpen(*shown))
        return;
    resumeInlineTail(contentStart, heading,
        { *shown, streaming::endBeforeTrailingGaps(m_text, contentStart), paragraph->children.last().isText() });
}

void StreamingMarkdown::resumeInlineTail(qsizetype contentStart, bool heading, ClosedInline current)
{
    m_inline = {};
    m_inline.valid = true;
    m_inline.contentStart = contentStart;
    m_inline.heading = heading;
    m_inline.current = std::move(current);
}

bool StreamingMarkdown::appendToInlineTail(QStringView delta)
{
    // Precondition: m_inline is valid, made by captureInlineTail() or by a new line read
    // without a parse, and nothing changed the text since: the text ends in the last line of a
    // paragraph, list item or ATX heading whose start rules out every block construct, and
    // `current` (or, when the words after it leave something open, `checkpoint`) holds the
    // spans of that line's content up to a point before which nothing is left open. The text
    // is parsed as written and its last paragraph holds no backslash. The delta holds no line
    // break or backslash (nor, in a heading, a "#" that could close it) and completes no link
    // reference definition. Then no block changes, and the line's inline content is that
    // prefix, the whitespace after it and the words after it read on their own.
    InlineTail& tail = m_inline;
    if (!tail.valid || delta.isEmpty() || m_entries.isEmpty() || !m_entries.last().block || !parsedAsWritten()
        || m_tailHasBackslash)
        return false;
    if (streaming::holdsLineBreakOrBackslash(delta) || (tail.heading && delta.contains(u'#')))
        return false;
    if (delta.contains(u':') && (delta.contains(u"]:"_s) || (delta.front() == u':' && !m_text.isEmpty() && m_text.back() == u']')))
        return false;
    const qsizetype previousLength = m_text.size();
    m_text.append(delta);
    const QStringView text(m_text);
    const auto fail = [&] {
        m_text.truncate(previousLength);
        return false;
    };

    const qsizetype contentEnd = streaming::endBeforeTrailingGaps(text, tail.contentStart);
    const auto wordStartBefore = [&](qsizetype pos) {
        while (pos > tail.contentStart && !isGap(text.at(pos - 1)))
            --pos;
        return pos;
    };

    qsizetype parsed = -1; // characters handed to the parser for this delta; -1 when none
    // The words after a closed prefix, parsed on their own and joined to it.
    const auto evaluateAfter = [&](const ClosedInline& prefix, InlineSpans& spans, ClosedInline& closedResult) -> int {
        qsizetype start = prefix.end;
        while (start < text.size() && isGap(text.at(start)))
            ++start;
        if (start >= contentEnd) {
            spans = prefix.spans;
            closedResult = prefix;
            return 1;
        }
        const QStringView words = text.sliced(start, contentEnd - start);
        InlineSpans wordSpans;
        bool firstIsText = true;
        bool lastIsText = true;
        bool closed = true;
        if (isPlainText(words) && !mayStartAutolink(words)) {
            wordSpans.append(textSpan(words.toString()));
        } else {
            std::optional<streaming::SimpleInline> simple = streaming::parseSimpleInline(words);
            parsed = words.size();
            if (simple) {
                wordSpans = std::move(simple->spans);
                firstIsText = simple->firstIsText;
                lastIsText = simple->lastIsText;
            } else {
                const std::optional<QList<MarkdownNode>> nodes = parseInlineAfterSpace(words.toString());
                parsed += 2;
                ++m_wordParses;
                // The paragraph sits deeper in the tree than the parse of the words alone;
                // keep far away from the depth at which nodes are flattened.
                if (!nodes || nodes->isEmpty() || nodeDepth(*nodes, 24) >= 24) {
                    m_parsedCharacters += parsed;
                    ++m_inlineParses;
                    return -1;
                }
                wordSpans = MarkdownInlineRenderer::inlineSpans(*nodes);
                firstIsText = nodes->first().isText();
                lastIsText = nodes->last().isText();
            }
            m_parsedCharacters += parsed;
            ++m_inlineParses;
            if (wordSpans.isEmpty())
                return -1;
            closed = !leavesSomethingOpen(wordSpans);
        }
        spans = prefix.spans;
        spans.reserve(prefix.spans.size() + wordSpans.size() + 1);
        const QStringView gap = text.sliced(prefix.end, start - prefix.end);
        if (prefix.lastIsText && !spans.isEmpty())
            spans.last().text += gap;
        else
            spans.append(textSpan(gap.toString()));
        qsizetype next = 0;
        if (firstIsText && !wordSpans.isEmpty()) {
            spans.last().text += wordSpans.first().text;
            next = 1;
        }
        for (qsizetype i = next; i < wordSpans.size(); ++i)
            spans.append(wordSpans.at(i));
        if (!closed)
            return 0;
        closedResult = { spans, contentEnd, lastIsText };
        return 1;
    };

    InlineSpans spans;
    ClosedInline closedResult;
    int outcome = -1; // 1 closed, 0 open, -1 cannot
    if (tail.open) {
        outcome = evaluateAfter(tail.checkpoint, spans, closedResult);
    } else {
        const ClosedInline& current = tail.current;
        const bool gapFollows = current.end < text.size() && isGap(text.at(current.end));
        if (gapFollows) {
            tail.checkpoint = current;
            tail.hasCheckpoint = true;
            outcome = evaluateAfter(current, spans, closedResult);
        } else if (current.lastIsText && current.end > tail.contentStart && text.at(current.end - 1).isLetterOrNumber()
            && !text.at(current.end - 1).isSurrogate() && isPlainText(delta)) {
            // Plain characters continuing the last word of plain text: no delimiter at the seam.
            const qsizetype wordStart = wordStartBefore(current.end);
            qsizetype wordEnd = contentEnd;
            for (qsizetype i = current.end; i < contentEnd; ++i) {
                if (isGap(text.at(i))) {
                    wordEnd = i;
                    break;
                }
            }
            if (!mayStartAutolink(text.sliced(wordStart, wordEnd - wordStart))
                && !mayStartAutolink(text.sliced(current.end, contentEnd - current.end))) {
                spans = current.spans;
                spans.last().text += text.sliced(current.end, contentEnd - current.end);
                closedResult = { spans, contentEnd, true };
                outcome = 1;
            }
        }
        if (outcome < 0 && !gapFollows) {
            // Start again after the whitespace before the last word, when that word is plain
            // text; else after the last whitespace that followed closed content.
            const qsizetype wordStart = wordStartBefore(current.end);
            qsizetype cut = wordStart;
            while (cut > tail.contentStart && isGap(text.at(cut - 1)))
                --cut;
            const QStringView cutAway = text.sliced(cut, current.end - cut);
            const QStringView word = text.sliced(wordStart, current.end - wordStart);
            if (cut > tail.contentStart && wordStart > cut && current.lastIsText && isPlainText(word) && !mayStartAutolink(word)
                && current.spans.last().text.endsWith(cutAway)) {
                ClosedInline prefix = current;
                QString& last = prefix.spans.last().text;
                last.chop(cutAway.size());
                if (last.isEmpty()) {
                    prefix.spans.removeLast();
                    prefix.lastIsText = false;
                }
                prefix.end = cut;
                tail.checkpoint = std::move(prefix);
                tail.hasCheckpoint = true;
            }
            if (tail.hasCheckpoint && tail.checkpoint.end < current.end)
                outcome = evaluateAfter(tail.checkpoint, spans, closedResult);
        }
    }
    if (outcome < 0 || spans.isEmpty())
        return fail();

    Entry& last = m_entries.last();
    // Whitespace alone shows nothing new; anything else does.
    if (!std::all_of(delta.begin(), delta.end(), isGap)) {
        BlockPtr updated = streaming::withLastSpans(*last.block, [&spans](InlineSpans& shown) {
            shown = std::move(spans);
            return true;
        });
        if (!updated)
            return fail();
        last.block = updated;
        m_blocks.last() = std::move(updated);
    }
    last.after = m_text.size();
    if (parsed < 0)
        ++m_plainAppends;
    if (outcome == 1) {
        tail.current = std::move(closedResult);
        tail.open = false;
    } else {
        tail.open = true;
    }
    return true;
}

} // namespace orvane::markdown
