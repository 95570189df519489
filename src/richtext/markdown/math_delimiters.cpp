/*
 * Swaps backslash brackets for private characters before parsing and swaps them back afterwards.
 * protectMathDelimiters() is one left-to-right scan that copies ordinary characters and rewrites
 * backslash runs, and restoreMathDelimiters() maps each private character back by its offset from
 * the first one. Both hand back the text unchanged when there is nothing to do.
 */
#include "math_delimiters.h"

#include <algorithm>

namespace orvane::markdown {

namespace {
bool isPrivateDelimiter(QChar c)
{
    // Relies on the four delimiter values being contiguous, from openBracket up to closeParen.
    return c.unicode() >= delimiter::openBracket && c.unicode() <= delimiter::closeParen;
}

char16_t delimiterFor(QChar bracket)
{
    switch (bracket.unicode()) {
    case u'[':
        return delimiter::openBracket;
    case u']':
        return delimiter::closeBracket;
    case u'(':
        return delimiter::openParen;
    case u')':
        return delimiter::closeParen;
    default:
        return 0;
    }
}
} // namespace

QString protectMathDelimiters(const QString& text)
{
    // Most texts hold nothing to replace: hand them on as they are.
    const bool untouched = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\\' || c.isSurrogate() || isPrivateDelimiter(c);
    });
    if (untouched)
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSurrogate()) {
            // A lone surrogate would reach the parser as "?"; show it as what it is.
            if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                out.append(c);
                out.append(text.at(i + 1));
                i += 2;
            } else {
                out.append(QChar(QChar::ReplacementCharacter));
                ++i;
            }
            continue;
        }
        if (isPrivateDelimiter(c)) {
            out.append(QChar(QChar::ReplacementCharacter));
            ++i;
            continue;
        }
        if (c != u'\\') {
            out.append(c);
            ++i;
            continue;
        }
        // A run of backslashes pairs up as escaped backslashes; only an odd last one can
        // start a delimiter, exactly as escape processing would read it.
        qsizetype run = 0;
        while (i + run < n && text.at(i + run) == u'\\')
            ++run;
        // With three backslashes before "[", run is 3: two are copied and the third merges with
        // the bracket into openBracket. With two, both are copied and the bracket follows as
        // ordinary text on the next turn. A run at the end of the text has no bracket to look at
        // and is copied whole.
        const char16_t replacement = i + run < n ? delimiterFor(text.at(i + run)) : 0;
        if (replacement != 0 && run % 2 == 1) {
            out.append(QStringView(text).mid(i, run - 1));
            out.append(QChar(replacement));
            i += run + 1;
        } else {
            out.append(QStringView(text).mid(i, run));
            i += run;
        }
    }
    return out;
}

QString restoreMathDelimiters(QString text, DelimiterContext context)
{
    static constexpr char16_t brackets[] = { u'[', u']', u'(', u')' };
    qsizetype first = 0;
    while (first < text.size() && !isPrivateDelimiter(text.at(first)))
        ++first;
    if (first == text.size())
        return text;
    QString out = text.left(first);
    // Literal context adds a backslash per delimiter, so the result can outgrow the input.
    out.reserve(text.size() + 16);
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isPrivateDelimiter(c)) {
            out.append(c);
            continue;
        }
        if (context == DelimiterContext::Literal)
            out.append(u'\\');
        // The array order must match the delimiter values: 0xE002 minus 0xE000 gives 2, which is
        // "(".
        out.append(QChar(brackets[c.unicode() - delimiter::openBracket]));
    }
    return out;
}

} // namespace orvane::markdown
