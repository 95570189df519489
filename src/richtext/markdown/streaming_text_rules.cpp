#include "streaming_text_rules.h"

#include "math_delimiters.h"

#include <string>

namespace orvane::markdown::streaming {

bool isPlainCharacter(QChar c)
{
    static constexpr char16_t punctuation[] = u" ,.?!'\"-/%+=#|&";
    if (c.unicode() < 0x80)
        return c.isLetterOrNumber() || std::char_traits<char16_t>::find(punctuation, sizeof(punctuation) / 2 - 1, c.unicode());
    return !c.isSurrogate() && !c.isSpace() && c != QChar(QChar::ReplacementCharacter)
        && !(c.unicode() >= delimiter::openBracket && c.unicode() <= delimiter::closeParen);
}

qsizetype contentStart(QStringView line, bool allowListMarker)
{
    qsizetype i = 0;
    while (i < line.size() && (line.at(i) == u' ' || line.at(i) == u'\t'))
        ++i;
    if (!allowListMarker || i >= line.size())
        return i;
    qsizetype marker = i;
    if (line.at(marker) == u'-' || line.at(marker) == u'+' || line.at(marker) == u'*') {
        ++marker;
    } else {
        while (marker < line.size() && marker - i < 9 && line.at(marker).isDigit() && line.at(marker).unicode() < 0x80)
            ++marker;
        if (marker == i || marker >= line.size() || (line.at(marker) != u'.' && line.at(marker) != u')'))
            return i;
        ++marker;
    }
    if (marker >= line.size() || (line.at(marker) != u' ' && line.at(marker) != u'\t'))
        return i;
    while (marker < line.size() && (line.at(marker) == u' ' || line.at(marker) == u'\t'))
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
        if (run >= line.size() || ((c == u'`' || c == u'~') && run - first >= 3))
            return false;
        const QChar next = line.at(run);
        return next.isLetterOrNumber() || next.unicode() >= 0x80;
    }
    // Digits start an ordered list marker only when "." or ")" follows them.
    if (c.isDigit()) {
        qsizetype run = first;
        while (run < line.size() && line.at(run).unicode() < 0x80 && line.at(run).isDigit())
            ++run;
        return run < line.size() && line.at(run) != u'.' && line.at(run) != u')';
    }
    // Punctuation that begins no block at all; "#", ">", "<", "|", ":", "=" and the rest can.
    static constexpr char16_t inert[] = u"[!(\"'$&.,?%/";
    return std::char_traits<char16_t>::find(inert, sizeof(inert) / 2 - 1, c.unicode()) != nullptr;
}

const MarkdownNode* lastParagraph(const MarkdownNode& node)
{
    const MarkdownNode* at = &node;
    for (int depth = 0; depth <= 8; ++depth) {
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
    if (at >= line.size() || line.sliced(at).contains(u'#'))
        return std::nullopt;
    return at;
}

} // namespace orvane::markdown::streaming
