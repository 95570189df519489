#include "streaming_markdown.h"
#include "streaming_text_rules.h"

namespace orvane::markdown {

// The common delta — a few words appended to the paragraph, list item or code block being
// written — changes nothing but the text at the end of that block, and is applied here without
// parsing. Anything that could start, end or re-interpret a construct takes the full path; the
// streaming tests and the fuzzer hold both paths to the same result.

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
    if (m_entries.isEmpty() || m_text.isEmpty() || wrappedMode() || m_referencesPossible || m_tailHasBackslash)
        return false;
    const Entry& last = m_entries.last();
    if (!last.block || delta.contains(u'\n') || delta.contains(u'\r'))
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
    ++m_plainAppends;
    return true;
}

} // namespace orvane::markdown
