#include "streaming_text_rules.h"

#include "safe_markdown_uri.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown::streaming {

// The words of a line that the streaming parser re-reads on every delta are mostly plain text
// with a few constructs written the ordinary way: "**bold**", "*em*", "`code`", "$x^2$",
// "[text](https://…)", or one of them still open at the end. For exactly those shapes the
// nodes the Markdown parser produces are known; they are built here without starting the
// parser. Anything else, however harmless, answers "not simple" and the parser reads it.

namespace {

/// Code and math content that comes out as written and holds nothing the shapes here never do.
bool passesThrough(QChar c)
{
    return isKeptVerbatim(c) && !isLineBreak(c) && c != u'\\';
}

bool isAsciiSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool hasMathCharacter(QStringView body)
{
    for (const QChar c : body) {
        if (c == u'\\' || c == u'_' || c == u'{' || c == u'}' || c == u'^')
            return true;
    }
    return false;
}

/// After a closing delimiter: the end, whitespace, or punctuation that keeps it a closer only.
bool closesCleanly(QStringView s, qsizetype at)
{
    if (at >= s.size())
        return true;
    const QChar c = s.at(at);
    return isGap(c) || c == u',' || c == u'.' || c == u'!' || c == u'?' || c == u'\'' || c == u'"' || c == u'-' || c == u'/';
}

bool isDestinationCharacter(QChar c)
{
    return c.unicode() > 0x20 && c.unicode() < 0x7F && c != u'(' && c != u')' && c != u'<' && c != u'>'
        && c != u'\\' && c != u'`' && c != u'$' && c != u'&' && c != u'"' && c != u'\'';
}

qsizetype runLength(QStringView s, qsizetype at)
{
    qsizetype end = at;
    while (end < s.size() && s.at(end) == s.at(at))
        ++end;
    return end - at;
}

qsizetype plainRunEnd(QStringView s, qsizetype at)
{
    while (at < s.size() && isPlainCharacter(s.at(at)))
        ++at;
    return at;
}

/// Where the autolink the parser finds in "scheme:…" at `at` (after a "(") ends, for the
/// simplest addresses: `at` itself when the text is still too short to be one ("https:",
/// "http:/"); none for anything else.
std::optional<qsizetype> schemeAutolinkEnd(QStringView s, qsizetype at)
{
    qsizetype colon = at;
    while (colon < s.size() && s.at(colon).unicode() < 0x80 && s.at(colon).isLetter())
        ++colon;
    if (colon == at || colon >= s.size() || s.at(colon) != u':')
        return std::nullopt;
    qsizetype slashes = colon + 1;
    while (slashes < s.size() && slashes - colon <= 2 && s.at(slashes) == u'/')
        ++slashes;
    const QStringView scheme = s.sliced(at, colon - at);
    const bool known = scheme == u"http"_s || scheme == u"https"_s || scheme == u"ftp"_s;
    if (slashes >= s.size()) {
        // "x:", "x:/" or "x://" so far: nothing after them to link yet.
        return known || slashes - colon <= 2 ? std::optional<qsizetype>(at) : std::nullopt;
    }
    if (!known || slashes - colon != 3 || !isAsciiAlnum(s.at(slashes)))
        return std::nullopt;
    qsizetype end = slashes;
    while (end < s.size()) {
        const QChar c = s.at(end);
        if (!(isAsciiAlnum(c) || c == u'.' || c == u'-' || c == u'/'))
            return std::nullopt;
        ++end;
    }
    // Trailing full stops are left out of the link.
    while (end > slashes && s.at(end - 1) == u'.')
        --end;
    return end;
}

} // namespace

std::optional<SimpleInline> parseSimpleInline(QStringView s)
{
    SimpleInline out;
    QString text;
    bool autolink = false;
    // Each piece is a span; the text between constructs is one top-level text node.
    const auto flush = [&] {
        if (!text.isEmpty()) {
            autolink = autolink || mayStartAutolink(text);
            out.firstIsText = out.spans.isEmpty() || out.firstIsText;
            out.spans.append(textSpan(text));
            out.lastIsText = true;
            text.clear();
        }
    };
    const auto add = [&](InlineSpan piece) {
        if (out.spans.isEmpty())
            out.firstIsText = false;
        out.spans.append(std::move(piece));
        out.lastIsText = false;
    };
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (isPlainCharacter(c)) {
            const qsizetype end = plainRunEnd(s, i);
            text += s.sliced(i, end - i);
            i = end;
            continue;
        }
        // Before the words there is whitespace; inside them, whatever precedes.
        const bool afterGap = i == 0 || isGap(s.at(i - 1));
        if (c == u'\t') {
            text += c;
            ++i;
        } else if (c == u'`') {
            const qsizetype run = runLength(s, i);
            if (run > 2)
                return std::nullopt;
            qsizetype close = -1;
            for (qsizetype j = i + run; j < n;) {
                if (s.at(j) != u'`') {
                    ++j;
                    continue;
                }
                const qsizetype length = runLength(s, j);
                if (length == run) {
                    close = j;
                    break;
                }
                j += length;
            }
            if (close < 0) {
                // No closer: the backticks are text and reading goes on after them.
                text += s.sliced(i, run);
                i += run;
                continue;
            }
            QStringView content = s.sliced(i + run, close - i - run);
            if (!std::all_of(content.begin(), content.end(), passesThrough))
                return std::nullopt;
            const bool allSpaces = std::all_of(content.begin(), content.end(), [](QChar x) { return x == u' '; });
            if (content.size() >= 2 && content.front() == u' ' && content.back() == u' ' && !allSpaces)
                content = content.sliced(1, content.size() - 2);
            flush();
            add(textSpan(content.toString(), InlineSpan::Kind::Code));
            i = close + run;
        } else if (c == u'$') {
            if (i + 1 < n && s.at(i + 1) == u'$')
                return std::nullopt;
            const qsizetype close = s.indexOf(u'$', i + 1);
            if (close < 0) {
                text += c;
                ++i;
                continue;
            }
            QStringView body = s.sliced(i + 1, close - i - 1);
            while (!body.isEmpty() && isAsciiSpace(body.front()))
                body = body.sliced(1);
            while (!body.isEmpty() && isAsciiSpace(body.back()))
                body.chop(1);
            if (body.isEmpty() || !hasMathCharacter(body) || !std::all_of(body.begin(), body.end(), passesThrough)
                || (close + 1 < n && s.at(close + 1) == u'$'))
                return std::nullopt;
            flush();
            add(textSpan(body.toString(), InlineSpan::Kind::Math));
            i = close + 1;
        } else if (c == u'*' || c == u'_') {
            const qsizetype run = runLength(s, i);
            const qsizetype next = i + run;
            if (c == u'_' && !afterGap && isAsciiAlnum(s.at(i - 1)) && next < n && isAsciiAlnum(s.at(next))) {
                // Inside a word "_" neither opens nor closes.
                text += s.sliced(i, run);
                i = next;
                continue;
            }
            if (!afterGap || run > 2)
                return std::nullopt;
            if (next >= n || isGap(s.at(next))) {
                // Whitespace on both sides: a literal star or underscore.
                text += s.sliced(i, run);
                i = next;
                continue;
            }
            if (!isAsciiAlnum(s.at(next)))
                return std::nullopt;
            const qsizetype closeAt = plainRunEnd(s, next);
            if (closeAt >= n) {
                // Still open at the end: nothing after it can close it yet.
                text += s.sliced(i, n - i);
                i = n;
                continue;
            }
            if (s.at(closeAt) != c || runLength(s, closeAt) != run || !isAsciiAlnum(s.at(closeAt - 1))
                || !closesCleanly(s, closeAt + run))
                return std::nullopt;
            flush();
            InlineSpan emphasis = textSpan(s.sliced(next, closeAt - next).toString());
            autolink = autolink || mayStartAutolink(emphasis.text);
            (run == 1 ? emphasis.italic : emphasis.bold) = true;
            add(std::move(emphasis));
            i = closeAt + run;
        } else if (c == u'[') {
            if (i > 0 && s.at(i - 1) == u'!')
                return std::nullopt; // an image
            const qsizetype close = plainRunEnd(s, i + 1);
            if (close >= n) {
                // No bracket to close it: text.
                text += s.sliced(i, n - i);
                i = n;
                continue;
            }
            if (s.at(close) != u']')
                return std::nullopt;
            if (close + 1 < n && s.at(close + 1) == u'(' && plainRunEnd(s, close + 2) < n && s.indexOf(u')', close + 2) < 0) {
                // A target still being written that has reached "https://…": no link yet, but
                // the address after "(" is an autolink of its own.
                const std::optional<qsizetype> end = schemeAutolinkEnd(s, close + 2);
                if (!end)
                    return std::nullopt;
                text += s.sliced(i, close + 2 - i);
                i = close + 2;
                if (*end == i) {
                    text += s.sliced(i, n - i);
                    i = n;
                } else {
                    flush();
                    const QString address = s.sliced(i, *end - i).toString();
                    InlineSpan link = textSpan(address);
                    link.link = safeMarkdownUri(address);
                    add(std::move(link));
                    i = *end;
                }
                continue;
            }
            if (close + 1 >= n || s.at(close + 1) != u'(' || plainRunEnd(s, close + 2) >= n) {
                // No target, or one still being written in plain characters: no link (no
                // reference definitions are in play here), so the brackets are text.
                if (close + 1 < n && s.at(close + 1) == u'(') {
                    text += s.sliced(i, n - i);
                    i = n;
                } else {
                    text += s.sliced(i, close + 1 - i);
                    i = close + 1;
                }
                continue;
            }
            if (close == i + 1)
                return std::nullopt;
            qsizetype end = close + 2;
            while (end < n && isDestinationCharacter(s.at(end)))
                ++end;
            if (end >= n || s.at(end) != u')' || end == close + 2 || !closesCleanly(s, end + 1))
                return std::nullopt;
            flush();
            InlineSpan link = textSpan(s.sliced(i + 1, close - i - 1).toString());
            link.link = safeMarkdownUri(s.sliced(close + 2, end - close - 2).toString());
            add(std::move(link));
            i = end + 1;
        } else {
            return std::nullopt;
        }
    }
    flush();
    // Autolinks never form inside a link, code or math; in text and emphasis they could.
    if (autolink)
        return std::nullopt;
    return out;
}

} // namespace orvane::markdown::streaming
