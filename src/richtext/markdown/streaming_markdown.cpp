#include "streaming_markdown.h"

#include "bare_latex.h"
#include "markdown_parser.h"
#include "markdown_renderer.h"
#include "streaming_text_rules.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

/// Whether a block's last line is a paragraph's or a heading's text, which a line break or a
/// blank line after it leaves as it is.
bool endsInInlineText(const ParsedBlock& parsed)
{
    return (parsed.shape == ParsedBlock::Shape::Paragraph || parsed.shape == ParsedBlock::Shape::Heading
               || parsed.shape == ParsedBlock::Shape::List)
        && streaming::lastParagraph(parsed.node) != nullptr;
}

} // namespace

const BlockList& StreamingMarkdown::blocks() const
{
    static const BlockList none;
    return m_blank ? none : m_blocks;
}

void StreamingMarkdown::setText(const QString& text)
{
    if (!m_text.isEmpty() && text.startsWith(m_text)) {
        append(QStringView(text).mid(m_text.size()));
        return;
    }
    reset();
    m_text = text;
    update(0);
}

void StreamingMarkdown::append(QStringView delta)
{
    if (delta.isEmpty() && !m_text.isEmpty())
        return;
    // The rest of the current line often needs no parse of its block; what follows a line
    // break in the same delta then goes on as a delta of its own.
    qsizetype lineBreak = 0;
    while (lineBreak < delta.size() && !streaming::isLineBreak(delta.at(lineBreak)))
        ++lineBreak;
    if (lineBreak > 0) {
        const QStringView rest = delta.first(lineBreak);
        if (appendToInlineTail(rest) || appendWithoutParsing(rest)) {
            delta = delta.sliced(lineBreak);
            if (delta.isEmpty())
                return;
        }
    }
    // Once a line is in, a line break after it, or a new item of the list it ends, often needs
    // no block parse either.
    if (appendLineBreak(delta) || appendListItem(delta))
        return;
    const qsizetype previousLength = m_text.size();
    m_text.append(delta);
    update(previousLength);
}

void StreamingMarkdown::reset()
{
    *this = StreamingMarkdown {};
}

void StreamingMarkdown::update(qsizetype previousLength)
{
    const qsizetype previousFixed = m_fixedPrepared.size();
    scanParagraphs();
    // A link reference definition anywhere changes links everywhere; such answers are rare,
    // and they are simply parsed whole.
    if (!m_referencesPossible)
        m_referencesPossible = m_text.indexOf("]:"_L1, std::max<qsizetype>(0, previousLength - 1)) >= 0;
    // Switching between untouched and wrapped text re-joins every paragraph: that starts over.
    const bool incremental = !m_entries.isEmpty() && !m_referencesPossible && wrappedMode() == m_parsedWrapped;
    m_parsedWrapped = wrappedMode();
    if (!incremental) {
        parseFrom(0);
        return;
    }
    // Once a blank line has closed the last block, the parse starts after it, if the new line
    // needs one at all.
    if (!wrappedMode()) {
        if (const qsizetype next = finishedBlockEnd(previousLength); next >= 0) {
            if (!startParagraphWithoutParsing(next))
                parseFrom(next);
            return;
        }
    }
    const qsizetype changed = firstChangedOffset(previousLength, previousFixed);
    const qsizetype from = reparseStart(changed);
    // In a list being written, only its last item may need the parser.
    if (m_entries.last().start == from && updateLastListItem(changed))
        return;
    parseFrom(from);
}

qsizetype StreamingMarkdown::firstChangedOffset(qsizetype previousLength, qsizetype previousFixed) const
{
    // The first offset of the prepared text that may differ from the previous parse. In
    // wrapped text, the end of the paragraphs that were final before. In untouched text, the
    // start of the previous last line: it was incomplete, and a block may have ended only
    // because of what that line held so far.
    if (wrappedMode())
        return previousFixed;
    return streaming::lineStartBefore(m_text, previousLength);
}

qsizetype StreamingMarkdown::reparseStart(qsizetype changed) const
{
    // The last block that starts before the change may still grow into the new text; every
    // block before it was closed by a line that has not changed.
    // A table that takes over the end of a paragraph reports the paragraph's first line, so
    // several blocks can share a start; all of them go.
    qsizetype last = m_entries.size();
    while (last > 0 && m_entries[last - 1].start >= changed)
        --last;
    if (last == 0)
        return 0;
    const Entry& candidate = m_entries[last - 1];
    if (candidate.after >= 0 && candidate.after < changed
        && (candidate.endsAtBlankLine || (!wrappedMode() && listClosedBefore(candidate, changed)))) {
        // A blank line already separates it from the changed line: it is final.
        return changed;
    }
    qsizetype from = candidate.start;
    for (qsizetype i = last; i < m_entries.size(); ++i)
        from = std::min(from, m_entries[i].start);
    return from;
}

void StreamingMarkdown::parseFrom(qsizetype from)
{
    // Starts never decrease, so the kept entries are found from the end.
    qsizetype keep = m_entries.size();
    while (keep > 0 && m_entries[keep - 1].start >= from)
        --keep;

    QList<Entry> previous = m_entries.mid(keep);
    m_entries.resize(keep);
    qsizetype droppedBlocks = 0;
    for (const Entry& entry : std::as_const(previous))
        droppedBlocks += entry.block ? 1 : 0;
    m_blocks.resize(m_blocks.size() - droppedBlocks);

    const QString suffix = preparedFrom(from);
    m_parsedCharacters += suffix.size();
    ++m_blockParses;
    QList<ParsedBlock> parsedBlocks = parseMarkdownBlocks(suffix);
    QList<qsizetype> starts(parsedBlocks.size(), -1);
    streaming::LineOffsets lines(suffix);
    for (qsizetype i = 0; i < parsedBlocks.size(); ++i) {
        if (parsedBlocks[i].startLine >= 1)
            starts[i] = from + lines.offsetOf(parsedBlocks[i].startLine);
    }
    // The paragraph a table splits off has no start line; the table after it reports the
    // paragraph's first line, which is where both began.
    for (qsizetype i = starts.size() - 1, next = -1; i >= 0; --i) {
        if (starts[i] < 0)
            starts[i] = next >= 0 ? next : (i > 0 && starts[i - 1] >= 0 ? starts[i - 1] : from);
        next = starts[i];
    }

    qsizetype previousIndex = 0;
    for (qsizetype i = 0; i < parsedBlocks.size(); ++i) {
        Entry entry = entryFor(parsedBlocks[i], starts[i], from, lines);
        // A block that comes out the same keeps its identity.
        while (previousIndex < previous.size() && previous[previousIndex].start < entry.start)
            ++previousIndex;
        if (previousIndex < previous.size() && previous[previousIndex].start == entry.start) {
            const BlockPtr& old = previous[previousIndex].block;
            if (old && entry.block && sameContent(*old, *entry.block))
                entry.block = old;
        }
        if (entry.block)
            m_blocks.append(entry.block);
        m_entries.append(std::move(entry));
    }
    m_blank = QStringView(m_text).trimmed().isEmpty();
    captureInlineTail(parsedBlocks.isEmpty() ? nullptr : &parsedBlocks.last().node);
}

StreamingMarkdown::Entry StreamingMarkdown::entryFor(const ParsedBlock& parsed, qsizetype start, qsizetype from,
    streaming::LineOffsets& lines) const
{
    Entry entry { start, MarkdownRenderer::renderBlock(parsed.node), -1, parsed.endsAtBlankLine, parsed.shape,
        endsInInlineText(parsed) };
    if (parsed.lastItemLine >= 1 && !wrappedMode())
        entry.lastItemStart = from + lines.offsetOf(parsed.lastItemLine);
    if (parsed.startLine >= 1 && parsed.endLine >= parsed.startLine)
        entry.after = from + lines.offsetOf(parsed.endLine + 1);
    return entry;
}

qsizetype StreamingMarkdown::finishedBlockEnd(qsizetype previousLength) const
{
    // A top-level block whose last line was complete in the previous text (its model is that
    // of the text so far) and after which a complete blank line follows: a paragraph is then
    // final, and so is a list ending in a paragraph once a line at the margin follows that is
    // no new item. Parsing starts after the blank line.
    // Carriage returns take the general path.
    const Entry& last = m_entries.last();
    if (!last.endsInParagraph || last.after <= 0 || last.after > previousLength)
        return -1;
    const QStringView text(m_text);
    qsizetype pos = last.after;
    if (text.at(pos - 1) == u'\r')
        return -1;
    if (text.at(pos - 1) != u'\n') {
        if (pos != previousLength || pos >= text.size() || text.at(pos) != u'\n')
            return -1;
        ++pos;
    }
    while (pos < text.size() && streaming::isGap(text.at(pos)))
        ++pos;
    if (pos >= text.size() || text.at(pos) != u'\n')
        return -1;
    ++pos;
    if (last.shape == ParsedBlock::Shape::List && (pos >= text.size() || streaming::mayContinueList(text.at(pos))))
        return -1;
    return pos;
}

void StreamingMarkdown::scanParagraphs()
{
    // Walks the lines after the last final paragraph exactly like the full pre-pass; a
    // paragraph becomes final once a complete blank line outside a fence ends it.
    const QStringView text(m_text);
    qsizetype pos = m_scanPos;
    bool fence = false;
    qsizetype begin = -1;
    qsizetype end = -1;
    while (true) {
        const qsizetype newline = text.indexOf(u'\n', pos);
        const bool complete = newline >= 0;
        const qsizetype lineEnd = complete ? newline : text.size();
        const QStringView line = text.mid(pos, lineEnd - pos);
        if (isFenceToggleLine(line)) {
            fence = !fence;
            begin = begin < 0 ? pos : begin;
            end = lineEnd;
        } else if (!fence && line.trimmed().isEmpty()) {
            if (complete) {
                if (begin >= 0)
                    finishParagraph(begin, end);
                begin = -1;
                m_scanPos = newline + 1;
            }
        } else {
            begin = begin < 0 ? pos : begin;
            end = lineEnd;
        }
        if (!complete)
            break;
        pos = newline + 1;
    }
    m_tailBegin = begin;
    m_tailEnd = end;
    m_tailWrapped = false;
    m_tailHasBackslash = false;
    if (begin >= 0) {
        const QString tail = m_text.mid(begin, end - begin);
        m_tailHasBackslash = tail.contains(u'\\');
        m_tailWrapped = m_tailHasBackslash && looksLikeBareLatex(tail);
    }
}

void StreamingMarkdown::finishParagraph(qsizetype begin, qsizetype end)
{
    const QString paragraph = m_text.mid(begin, end - begin);
    const bool wrapped = paragraph.contains(u'\\') && looksLikeBareLatex(paragraph);
    m_anyFinishedWrapped = m_anyFinishedWrapped || wrapped;
    if (!m_fixedPrepared.isEmpty())
        m_fixedPrepared += u"\n\n"_s;
    m_fixedPrepared += wrapped ? wrapAsDisplayMath(paragraph) : paragraph;
}

QString StreamingMarkdown::preparedFrom(qsizetype offset) const
{
    if (!wrappedMode())
        return m_text.mid(offset);
    // The prepared text is the final paragraphs and the tail paragraph joined by blank lines.
    QString tail;
    if (m_tailBegin >= 0) {
        const QString raw = m_text.mid(m_tailBegin, m_tailEnd - m_tailBegin);
        tail = (m_fixedPrepared.isEmpty() ? QString() : u"\n\n"_s) + (m_tailWrapped ? wrapAsDisplayMath(raw) : raw);
    }
    if (offset >= m_fixedPrepared.size())
        return tail.mid(offset - m_fixedPrepared.size());
    return m_fixedPrepared.mid(offset) + tail;
}

bool StreamingMarkdown::listClosedBefore(const Entry& list, qsizetype changed) const
{
    // After a blank line only an item or indented content continues a list: a line at the
    // margin that is neither closed it, and nothing after that line reaches back into it.
    if (list.shape != ParsedBlock::Shape::List || !list.endsInParagraph)
        return false;
    const QStringView text(m_text);
    qsizetype pos = list.after;
    bool blank = false;
    while (pos < changed) {
        qsizetype end = pos;
        while (end < text.size() && streaming::isGap(text.at(end)))
            ++end;
        if (end >= text.size() || text.at(end) != u'\n')
            break;
        blank = true;
        pos = end + 1;
    }
    return blank && pos <= changed && pos < text.size() && !streaming::mayContinueList(text.at(pos));
}

bool StreamingMarkdown::updateLastListItem(qsizetype changed)
{
    // Precondition: the re-parse would start at the last block, a list of two items or more,
    // and the change is at or after the first line of its last item. That line's marker closed
    // every item before it, so only the last item onward needs the parser: parsed as a list of
    // its own, its items take the place of the old last item (numbered on from the list's
    // start). The last item's line must carry the marker the list began with, and the parse
    // must confirm the split: a list of the same kind from its first line.
    Entry& list = m_entries.last();
    if (!parsedAsWritten() || list.shape != ParsedBlock::Shape::List || !list.block || list.block->kind != MarkdownBlock::Kind::List
        || list.block->items.size() < 2 || list.lastItemStart <= list.start || list.lastItemStart > changed)
        return false;
    const auto markerOf = [this](qsizetype lineStart) {
        qsizetype i = lineStart;
        while (i < m_text.size() && streaming::isGap(m_text.at(i)))
            ++i;
        while (i < m_text.size() && streaming::isAsciiDigit(m_text.at(i)))
            ++i;
        return i < m_text.size() ? m_text.at(i) : QChar();
    };
    const QChar marker = markerOf(list.start);
    if (marker.isNull() || marker != markerOf(list.lastItemStart))
        return false;
    const qsizetype from = list.lastItemStart;
    const QString suffix = m_text.mid(from);
    m_parsedCharacters += suffix.size();
    ++m_blockParses;
    QList<ParsedBlock> parsedBlocks = parseMarkdownBlocks(suffix);
    if (parsedBlocks.isEmpty() || parsedBlocks.first().startLine != 1 || parsedBlocks.first().shape != ParsedBlock::Shape::List)
        return false;
    const BlockPtr tail = MarkdownRenderer::renderBlock(parsedBlocks.first().node);
    if (!tail || tail->kind != MarkdownBlock::Kind::List || tail->ordered != list.block->ordered || tail->items.isEmpty())
        return false;
    // A table splitting a paragraph reports no start line: the general path sorts that out.
    for (const ParsedBlock& parsed : std::as_const(parsedBlocks)) {
        if (parsed.startLine < 1)
            return false;
    }
    const std::optional<qint64> start = streaming::firstItemNumber(*list.block);
    if (!start)
        return false;

    auto joined = std::make_shared<MarkdownBlock>(*list.block);
    joined->items.removeLast();
    for (ListItem item : tail->items) {
        if (joined->ordered)
            item.marker = QString::number(*start + joined->items.size()) + u'.';
        joined->items.append(std::move(item));
    }
    streaming::LineOffsets lines(suffix);
    const ParsedBlock& first = parsedBlocks.first();
    list.block = joined;
    m_blocks.last() = std::move(joined);
    list.endsInParagraph = endsInInlineText(first);
    list.lastItemStart = first.lastItemLine >= 1 ? from + lines.offsetOf(first.lastItemLine) : -1;
    list.after = first.endLine >= first.startLine ? from + lines.offsetOf(first.endLine + 1) : -1;
    for (qsizetype i = 1; i < parsedBlocks.size(); ++i) {
        Entry entry = entryFor(parsedBlocks[i], from + lines.offsetOf(parsedBlocks[i].startLine), from, lines);
        if (entry.block)
            m_blocks.append(entry.block);
        m_entries.append(std::move(entry));
    }
    m_blank = QStringView(m_text).trimmed().isEmpty();
    captureInlineTail(&parsedBlocks.last().node);
    return true;
}

} // namespace orvane::markdown
