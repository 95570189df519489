#include "streaming_markdown.h"
#include "streaming_text_rules.h"

namespace orvane::markdown {

// The two fast paths that change the model with no parse at all: plain words (or code in an
// open fence) at the end of the block being written, and a line break after a paragraph's
// last line. Anything that could start, end or re-interpret a construct takes another path;
// the streaming tests and the fuzzer hold every path to the result of a full parse.

namespace {

using streaming::contentStart;
using streaming::isPlainText;
using streaming::mayStartAutolink;

bool isPlainTextSpan(const InlineSpan& span, QChar end)
{
    return span.kind == InlineSpan::Kind::Text && !span.italic && !span.bold && !span.struck && !span.secondary
        && !span.link && span.text.endsWith(end);
}

/// Appends `text` to the spans: to the last one when it is plain text ending in `end`, else, when
/// `newSpan` allows it (the text starts after a closed construct), as a span of its own.
bool appendToSpans(InlineSpans& spans, const QString& text, QChar end, bool newSpan)
{
    if (text.isEmpty())
        return true; // only trailing spaces so far, which the paragraph does not show
    if (!spans.isEmpty() && isPlainTextSpan(spans.last(), end)) {
        // After a ")" the plain span may be the text of a link whose target was refused
        // ("[a)](foo)"), which the words do not join: only a parse can tell.
        if (newSpan && end == u')')
            return false;
        spans.last().text += text;
        return true;
    }
    if (!newSpan || spans.isEmpty())
        return false;
    spans.append(streaming::textSpan(text));
    return true;
}

} // namespace

bool StreamingMarkdown::appendWithoutParsing(QStringView delta)
{
    // Precondition: the text is parsed as written, its last paragraph holds no backslash (so no
    // delta of this path can make it a bare formula), the delta holds no line break, and the
    // text ends in a line of the last block, after its first line unless that block is a
    // paragraph or list. The delta then only lengthens that line. What more each kind of
    // block needs, so that the delta can neither start, end nor re-read a construct, is
    // checked below; the block's model then takes the delta as it is.
    if (m_entries.isEmpty() || m_text.isEmpty() || !parsedAsWritten() || m_tailHasBackslash)
        return false;
    const Entry& last = m_entries.last();
    if (!last.block || std::any_of(delta.begin(), delta.end(), streaming::isLineBreak))
        return false;
    const qsizetype lineStart = streaming::lineStartBefore(m_text, m_text.size());
    if (lineStart <= last.start && last.shape != ParsedBlock::Shape::Paragraph && last.shape != ParsedBlock::Shape::List)
        return false;
    if (lineStart < last.start)
        return false;
    const QStringView line = QStringView(m_text).mid(lineStart);

    BlockPtr updated;
    if (last.shape == ParsedBlock::Shape::FencedCode && last.block->kind == MarkdownBlock::Kind::Code) {
        // Inside an open fence only a line starting with a fence character can end it, and
        // only code that starts as "$$" or "\[" can turn into math. Characters that the parser
        // or our delimiter protection rewrite take the full path.
        const qsizetype first = contentStart(line, false);
        const QString code = last.block->code + delta.toString();
        const QStringView trimmed = QStringView(code).trimmed();
        if (!std::all_of(delta.begin(), delta.end(), streaming::isKeptVerbatim) || first >= line.size()
            || line.at(first) == u'`' || line.at(first) == u'~' || trimmed.isEmpty() || trimmed.startsWith(u"$$")
            || trimmed.startsWith(u"\\["))
            return false;
        auto copy = std::make_shared<MarkdownBlock>(*last.block);
        copy->code = code;
        updated = std::move(copy);
    } else if (last.shape == ParsedBlock::Shape::Paragraph || last.shape == ParsedBlock::Shape::List) {
        if (!isPlainText(delta))
            return false;
        // What came before (spaces aside, which the paragraph drops at its end for now) must
        // end in a letter or digit, so no delimiter sits at the seam; the line must start
        // (after any list marker) with a letter, so it can be no block start whatever follows.
        qsizetype seam = m_text.size();
        while (seam > lineStart && m_text.at(seam - 1) == u' ')
            --seam;
        if (seam == lineStart)
            return false;
        // After a space, a closed construct at the seam ("**bold**", "`code`", "$x^2$", a
        // link) stays closed: its delimiters keep their flanking, and the words follow it as
        // a span of their own.
        const QChar end = m_text.at(seam - 1);
        const bool afterSpace = seam < m_text.size() || delta.startsWith(u' ');
        // An entity ("&amp;") is no construct: it shows as text that the words join.
        const bool closer = afterSpace && end.unicode() > 0x20 && end.unicode() < 0x7F && !end.isLetterOrNumber() && end != u'\\' && end != u'<'
            && end != u';';
        if ((!end.isLetterOrNumber() || end.isSurrogate()) && !closer)
            return false;
        const qsizetype first = contentStart(line, last.shape == ParsedBlock::Shape::List);
        if (first >= line.size() || !line.at(first).isLetter())
            return false;
        // Autolinks grow with the word they are in: none may start in the last word. Nor in
        // the word before the seam: an autolink whose target is refused shows as plain text
        // that the next words do not join.
        qsizetype wordStart = line.size();
        while (wordStart > 0 && !line.at(wordStart - 1).isSpace())
            --wordStart;
        qsizetype seamWordStart = seam - lineStart;
        while (seamWordStart > 0 && !line.at(seamWordStart - 1).isSpace())
            --seamWordStart;
        const QString lastWord = line.mid(wordStart).toString() + delta.toString();
        if (mayStartAutolink(lastWord) || mayStartAutolink(line.sliced(seamWordStart, seam - lineStart - seamWordStart)))
            return false;
        // Trailing spaces of a paragraph are not part of its text until more text follows.
        QString appended = m_text.mid(seam) + delta.toString();
        while (!appended.isEmpty() && appended.back() == u' ')
            appended.chop(1);
        updated = streaming::withLastSpans(*last.block, [&](InlineSpans& spans) { return appendToSpans(spans, appended, end, closer); });
    }
    if (!updated)
        return false;
    m_text.append(delta);
    m_entries.last().after = m_text.size();
    m_entries.last().block = updated;
    m_blocks.last() = std::move(updated);
    // This path does not follow the inline content's open constructs.
    m_inline.valid = false;
    ++m_plainAppends;
    return true;
}

bool StreamingMarkdown::appendLineBreak(QStringView delta)
{
    // Precondition: the text is parsed as written, the delta is a line break and whitespace at
    // most, and the text ends in the last line of a block that ends in a paragraph (or is a
    // heading), which the model shows in full. Such a line break changes nothing that line
    // shows; whatever the next line holds is decided when it comes.
    if (delta.isEmpty() || delta.front() != u'\n' || m_entries.isEmpty() || !parsedAsWritten())
        return false;
    if (!std::all_of(delta.begin() + 1, delta.end(), streaming::isGap))
        return false;
    Entry& last = m_entries.last();
    const qsizetype previousLength = m_text.size();
    if (!last.endsInParagraph || !last.block || last.after != previousLength || previousLength == 0
        || streaming::isLineBreak(m_text.back()))
        return false;
    m_text.append(delta);
    last.after = previousLength + 1;
    m_inline.valid = false;
    ++m_plainAppends;
    return true;
}

} // namespace orvane::markdown
