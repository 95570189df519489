/*
 * Answers small questions about streamed text, mostly so that a caller can tell whether new
 * characters may be added to the model without a parse. The character tests are the base: the line
 * scanners build on them, and so do the append path and the simple inline reader, which give up as
 * soon as one of them says no. A doubtful case therefore has to get the answer that sends the
 * caller to the parser. The last functions find the end of a block, once in the parser's tree and
 * once in the render model, and the two walks must agree on depth and on headings. LineOffsets
 * alone keeps state between calls.
 */
#include "streaming_text_rules.h"

#include "math_delimiters.h"

#include <algorithm>
#include <string>

namespace orvane::markdown::streaming {

bool isKeptVerbatim(QChar c)
{
    // Tests a single UTF-16 unit, so both halves of a valid pair are refused too, and an emoji
    // takes the slower path. The range test needs the private delimiters to be contiguous, with
    // openBracket the lowest and closeParen the highest.
    return c.unicode() != 0 && !c.isSurrogate() && !(c.unicode() >= delimiter::openBracket && c.unicode() <= delimiter::closeParen);
}

bool isPlainCharacter(QChar c)
{
    // The length passed to find below is sizeof / 2 - 1, which leaves out the terminating NUL;
    // counting it would make NUL a plain character.
    static constexpr char16_t punctuation[] = u" ,.?!'\"-/%+=#|&";
    if (c.unicode() < 0x80)
        return c.isLetterOrNumber() || std::char_traits<char16_t>::find(punctuation, sizeof(punctuation) / 2 - 1, c.unicode());
    // Beyond ASCII, Unicode spaces such as the no-break space are refused along with U+FFFD.
    return isKeptVerbatim(c) && !c.isSpace() && c != QChar(QChar::ReplacementCharacter);
}

bool isPlainText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isPlainCharacter);
}

bool mayStartAutolink(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u':' || c == u'@')
            return true;
        // Needs all three letters in the text given: "ww" answers false although a "w" may come
        // next. A caller must pass the last word joined with the new delta, as the append path
        // does.
        if ((c == u'w' || c == u'W') && i + 2 < text.size() && text.at(i + 1).toLower() == u'w' && text.at(i + 2).toLower() == u'w')
            return true;
    }
    return false;
}

bool holdsLineBreakOrBackslash(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isLineBreak(c) || c == u'\\'; });
}

qsizetype lineStartBefore(QStringView text, qsizetype pos)
{
    while (pos > 0 && !isLineBreak(text.at(pos - 1)))
        --pos;
    return pos;
}

qsizetype endBeforeTrailingGaps(QStringView text, qsizetype begin)
{
    qsizetype end = text.size();
    while (end > begin && isGap(text.at(end - 1)))
        --end;
    return end;
}

qsizetype LineOffsets::offsetOf(int line)
{
    // The scan only runs forward, so an earlier line starts again from the top.
    if (line < m_line) {
        m_line = 1;
        m_offset = 0;
    }
    while (m_line < line && m_offset < m_text.size()) {
        const QChar c = m_text.at(m_offset++);
        if (c == u'\r' && m_offset < m_text.size() && m_text.at(m_offset) == u'\n')
            ++m_offset;
        if (isLineBreak(c))
            ++m_line;
    }
    return m_offset;
}

qsizetype contentStart(QStringView line, bool allowListMarker)
{
    qsizetype i = 0;
    while (i < line.size() && isGap(line.at(i)))
        ++i;
    // A line of nothing but whitespace gives its size, so callers must compare the result with the
    // size before reading a character there.
    if (!allowListMarker || i >= line.size())
        return i;
    qsizetype marker = i;
    if (line.at(marker) == u'-' || line.at(marker) == u'+' || line.at(marker) == u'*') {
        ++marker;
    } else {
        // At most nine digits count. In "  12. ab" the digits end at 4, the delimiter is stepped
        // over to 5 and the result is 6; with a tenth digit the result stays at the first digit.
        while (marker < line.size() && marker - i < 9 && isAsciiDigit(line.at(marker)))
            ++marker;
        if (marker == i || marker >= line.size() || (line.at(marker) != u'.' && line.at(marker) != u')'))
            return i;
        ++marker;
    }
    // Without whitespace after it the marker is content: "-x" gives 0. Only one marker is skipped,
    // so "- - a" gives 2, the second dash.
    if (marker >= line.size() || !isGap(line.at(marker)))
        return i;
    while (marker < line.size() && isGap(line.at(marker)))
        ++marker;
    return marker;
}

bool lineKeepsItsBlock(QStringView line, bool allowListMarker)
{
    const qsizetype first = contentStart(line, allowListMarker);
    if (first >= line.size())
        return false;
    const QChar c = line.at(first);
    if (c.unicode() >= 0x80)
        return !c.isSpace();
    if (c.isLetter())
        return true;
    // A run of one of these followed by a letter or digit is no list marker, rule, underline,
    // delimiter row or fence ("**Note**", "`code`", "~~old~~", "-x"); three backticks or
    // tildes would open a fence whatever follows.
    if (c == u'*' || c == u'_' || c == u'-' || c == u'+' || c == u'`' || c == u'~') {
        qsizetype run = first;
        while (run < line.size() && line.at(run) == c)
            ++run;
        // A run that reaches the end is undecided: "**" may still become a rule or a word.
        if (run >= line.size() || ((c == u'`' || c == u'~') && run - first >= 3))
            return false;
        const QChar next = line.at(run);
        return next.isLetterOrNumber() || next.unicode() >= 0x80;
    }
    // Digits start an ordered list marker only when "." or ")" follows them.
    if (c.isDigit()) {
        qsizetype run = first;
        while (run < line.size() && isAsciiDigit(line.at(run)))
            ++run;
        // "12" alone is refused because a "." may follow; "12 a" is settled.
        return run < line.size() && line.at(run) != u'.' && line.at(run) != u')';
    }
    // Punctuation that begins no block at all; "#", ">", "<", "|", ":", "=" and the rest can.
    static constexpr char16_t inert[] = u"[!(\"'$&.,?%/";
    return std::char_traits<char16_t>::find(inert, sizeof(inert) / 2 - 1, c.unicode()) != nullptr;
}

bool mayContinueList(QChar first)
{
    return isGap(first) || isLineBreak(first) || first == u'-' || first == u'+' || first == u'*' || isAsciiDigit(first);
}

const MarkdownNode* lastParagraph(const MarkdownNode& node)
{
    const MarkdownNode* at = &node;
    // Each pass goes down one list level. A paragraph inside eight nested lists is found on the
    // last pass; a ninth level gives null.
    for (int depth = 0; depth <= maxListDepth; ++depth) {
        if (at->isElement(u"p") || (depth == 0 && at->tag.size() == 2 && at->tag.at(0) == u'h' && at->tag.at(1) >= u'1' && at->tag.at(1) <= u'6'))
            return at;
        if (!(at->isElement(u"ul") || at->isElement(u"ol")) || at->children.isEmpty())
            return nullptr;
        const MarkdownNode& item = at->children.last();
        if (!item.isElement(u"li") || item.children.isEmpty())
            return nullptr;
        at = &item.children.last();
    }
    return nullptr;
}

std::optional<qsizetype> atxHeadingContent(QStringView line)
{
    qsizetype at = 0;
    while (at < line.size() && at < 3 && line.at(at) == u' ')
        ++at;
    const qsizetype hashes = at;
    while (at < line.size() && line.at(at) == u'#')
        ++at;
    if (at == hashes || at - hashes > 6 || at >= line.size() || !isGap(line.at(at)))
        return std::nullopt;
    while (at < line.size() && isGap(line.at(at)))
        ++at;
    // Any later "#" is refused, since it might belong to a closing sequence that the heading does
    // not show.
    if (at >= line.size() || line.sliced(at).contains(u'#'))
        return std::nullopt;
    return at;
}

std::optional<ItemLine> itemLine(QStringView line)
{
    ItemLine item;
    qsizetype at = 0;
    while (at < line.size() && line.at(at) == u' ')
        ++at;
    item.indent = at;
    while (at < line.size() && isAsciiDigit(line.at(at)))
        ++at;
    item.ordered = at > item.indent;
    if (at >= line.size() || at - item.indent > 9)
        return std::nullopt;
    item.marker = line.at(at);
    if (!(item.ordered ? (item.marker == u'.' || item.marker == u')')
                       : (item.marker == u'-' || item.marker == u'+' || item.marker == u'*')))
        return std::nullopt;
    // Steps over the marker and remembers where the spaces begin. For "  10) Foo" the indent is 2,
    // the marker is at 4, the spaces begin at 5 and the content is at 6.
    const qsizetype spaces = ++at;
    while (at < line.size() && line.at(at) == u' ')
        ++at;
    if (at == spaces || at - spaces > 4 || at >= line.size() || !line.at(at).isLetter())
        return std::nullopt;
    item.content = at;
    return item;
}

bool leavesSomethingOpen(const InlineSpans& spans)
{
    for (const InlineSpan& span : spans) {
        if (span.kind != InlineSpan::Kind::Text)
            continue;
        // Errs on the side of open: the literal star in "2 * 3" counts as well.
        for (const QChar c : span.text) {
            switch (c.unicode()) {
            case u'*':
            case u'_':
            case u'~':
            case u'`':
            case u'$':
            case u'[':
            case u'<':
            case u'\\':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

InlineSpan textSpan(QString text, InlineSpan::Kind kind)
{
    InlineSpan span;
    span.kind = kind;
    span.text = std::move(text);
    return span;
}

const InlineSpans* lastSpans(const MarkdownBlock& block, int depth)
{
    if (depth > maxListDepth)
        return nullptr;
    // Must accept the same blocks at the same depths as withLastSpans, which edits the place found
    // here. A heading inside a list item gives null.
    if (block.kind == MarkdownBlock::Kind::Paragraph || (depth == 0 && block.kind == MarkdownBlock::Kind::Heading))
        return &block.spans;
    if (block.kind != MarkdownBlock::Kind::List || block.items.isEmpty())
        return nullptr;
    const ListItem& item = block.items.last();
    if (item.blocks.isEmpty())
        return &item.spans;
    return item.blocks.last() ? lastSpans(*item.blocks.last(), depth + 1) : nullptr;
}

std::optional<qint64> firstItemNumber(const MarkdownBlock& list)
{
    if (!list.ordered)
        return 0;
    if (list.items.isEmpty())
        return std::nullopt;
    bool numeric = true;
    // Cuts off the delimiter: "10." is read as 10, while a marker with no digits fails the
    // conversion and gives none.
    const qint64 number = QStringView(list.items.first().marker).chopped(1).toLongLong(&numeric);
    return numeric ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace orvane::markdown::streaming
