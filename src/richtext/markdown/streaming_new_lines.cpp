#include "streaming_markdown.h"
#include "streaming_text_rules.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown {

// A new line whose start alone settles its block — a list item after the list's last item, a
// paragraph or heading after a blank line that closed everything before — is read without a
// block parse: its words are read the everyday way (streaming_simple_inline.cpp) and the
// block is made from them. The line then goes on as the inline tail.

namespace {

/// The words of a new line, when the everyday reading gives them and they leave nothing open
/// for later text to close.
std::optional<streaming::SimpleInline> closedWords(QStringView words)
{
    std::optional<streaming::SimpleInline> simple = streaming::parseSimpleInline(words);
    if (!simple || simple->spans.isEmpty() || streaming::leavesSomethingOpen(simple->spans))
        return std::nullopt;
    return simple;
}

/// The list with a sibling item appended at `depth` levels of last-item nesting.
BlockPtr withNewItem(const MarkdownBlock& list, int depth, const streaming::ItemLine& line, const InlineSpans& spans)
{
    if (list.kind != MarkdownBlock::Kind::List || list.items.isEmpty())
        return nullptr;
    auto copy = std::make_shared<MarkdownBlock>(list);
    if (depth == 0) {
        const std::optional<qint64> start = streaming::firstItemNumber(list);
        if (list.ordered != line.ordered || !start)
            return nullptr;
        copy->items.append(ListItem { list.ordered ? QString::number(*start + list.items.size()) + u'.' : u"•"_s, spans, {} });
        return copy;
    }
    ListItem& last = copy->items.last();
    if (last.blocks.isEmpty() || !last.blocks.last())
        return nullptr;
    BlockPtr inner = withNewItem(*last.blocks.last(), depth - 1, line, spans);
    if (!inner)
        return nullptr;
    last.blocks.last() = std::move(inner);
    return copy;
}

} // namespace

bool StreamingMarkdown::appendListItem(QStringView delta)
{
    // Precondition: the text is parsed as written and ends in the last line of a list whose
    // last leaf is a paragraph, which the model shows in full; the delta completes the next
    // line, one line with no backslash: either a line break and that line, or (when the line
    // break and the new line's spaces are already in) the rest of it. That line is an item
    // with the marker of the list's last item, or of the item on the line before (in a nested
    // list), and words after it. The item before is closed by it as it was, and the new item
    // is a paragraph of those words.
    if (m_entries.isEmpty() || !parsedAsWritten() || delta.isEmpty() || m_text.isEmpty())
        return false;
    Entry& list = m_entries.last();
    const qsizetype previousLength = m_text.size();
    if (list.shape != ParsedBlock::Shape::List || !list.endsInParagraph || !list.block || list.block->kind != MarkdownBlock::Kind::List
        || list.block->items.isEmpty() || list.lastItemStart < 0)
        return false;
    qsizetype lineStart = previousLength;
    QString line;
    if (delta.front() == u'\n') {
        if (list.after != previousLength || streaming::isLineBreak(m_text.back()))
            return false;
        ++lineStart;
        line = delta.sliced(1).toString();
    } else {
        while (lineStart > 0 && m_text.at(lineStart - 1) == u' ')
            --lineStart;
        if (lineStart == 0 || m_text.at(lineStart - 1) != u'\n' || list.after != lineStart)
            return false;
        line = m_text.sliced(lineStart) + delta.toString();
    }
    if (streaming::holdsLineBreakOrBackslash(line))
        return false;
    const std::optional<streaming::ItemLine> item = streaming::itemLine(line);
    if (!item)
        return false;
    int depth = -1;
    const std::optional<streaming::ItemLine> top = streaming::itemLine(QStringView(m_text).sliced(list.lastItemStart));
    if (top && top->sameMarker(*item) && list.block->ordered == item->ordered) {
        depth = 0;
    } else {
        // A sibling of the item on the line before, in the deepest list of the last items.
        const qsizetype beforeStart = streaming::lineStartBefore(m_text, lineStart - 1);
        const std::optional<streaming::ItemLine> before = streaming::itemLine(QStringView(m_text).sliced(beforeStart, lineStart - 1 - beforeStart));
        if (!before || !before->sameMarker(*item) || beforeStart <= list.lastItemStart)
            return false;
        const MarkdownBlock* at = list.block.get();
        int levels = 0;
        while (levels < streaming::maxListDepth && !at->items.isEmpty() && !at->items.last().blocks.isEmpty()
            && at->items.last().blocks.last() && at->items.last().blocks.last()->kind == MarkdownBlock::Kind::List) {
            at = at->items.last().blocks.last().get();
            ++levels;
        }
        if (levels == 0 || at->items.isEmpty() || !at->items.last().blocks.isEmpty() || at->ordered != item->ordered)
            return false;
        depth = levels;
    }
    const qsizetype end = streaming::endBeforeTrailingGaps(line, item->content);
    m_parsedCharacters += end - item->content;
    ++m_inlineParses;
    std::optional<streaming::SimpleInline> words = closedWords(QStringView(line).sliced(item->content, end - item->content));
    if (!words)
        return false;
    BlockPtr joined = withNewItem(*list.block, depth, *item, words->spans);
    if (!joined)
        return false;
    m_text.append(delta);
    list.block = joined;
    m_blocks.last() = std::move(joined);
    list.after = m_text.size();
    if (depth == 0)
        list.lastItemStart = lineStart;
    resumeInlineTail(lineStart + item->content, false, { std::move(words->spans), lineStart + end, words->lastIsText });
    return true;
}

bool StreamingMarkdown::startParagraphWithoutParsing(qsizetype from)
{
    // Precondition: the text has just been appended and is parsed as written, and everything
    // before `from` is final: the last block ended in a paragraph and a complete blank line
    // followed it (for a list, then also a line at the margin that is no item), see
    // finishedBlockEnd(). The text after it must be one line with no backslash that starts
    // with a letter at the margin, so it is a paragraph whatever follows on that line, or an
    // ATX heading with words after its opening. Its words are read like the last words of a
    // line, and must leave nothing open.
    const QStringView line = QStringView(m_text).sliced(from);
    if (line.isEmpty() || !parsedAsWritten() || streaming::holdsLineBreakOrBackslash(line))
        return false;
    qsizetype contentStart = from;
    int level = 0;
    if (!line.front().isLetter()) {
        const std::optional<qsizetype> text = streaming::atxHeadingContent(line);
        if (line.front() != u'#' || !text)
            return false;
        while (line.at(level) == u'#')
            ++level;
        contentStart = from + *text;
    }
    const qsizetype end = streaming::endBeforeTrailingGaps(m_text, contentStart);
    if (end <= contentStart)
        return false;
    m_parsedCharacters += end - contentStart;
    ++m_inlineParses;
    std::optional<streaming::SimpleInline> words = closedWords(QStringView(m_text).sliced(contentStart, end - contentStart));
    if (!words)
        return false;
    auto block = std::make_shared<MarkdownBlock>();
    block->kind = level > 0 ? MarkdownBlock::Kind::Heading : MarkdownBlock::Kind::Paragraph;
    block->headingLevel = level;
    block->spans = words->spans;
    m_entries.append(Entry { from, block, m_text.size(), true, level > 0 ? ParsedBlock::Shape::Heading : ParsedBlock::Shape::Paragraph,
        true, -1 });
    m_blocks.append(std::move(block));
    m_blank = false;
    resumeInlineTail(contentStart, level > 0, { std::move(words->spans), end, words->lastIsText });
    return true;
}

} // namespace orvane::markdown
