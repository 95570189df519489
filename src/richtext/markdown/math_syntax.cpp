/*
 * Recognises a formula at one byte position of a block's UTF-8 text. matchMathAt() picks the
 * matcher from the byte or private delimiter found there; the matcher looks for its closer and
 * trims the body, and an empty body gives no match. Closer searches, except the one for a single
 * dollar, go through a per-thread memo, which has to be reset before another parse because it
 * knows a block only by its address and length.
 */
#include "math_syntax.h"

#include "math_delimiters.h"

#include <cstring>

namespace orvane::markdown {

namespace {

bool isAsciiSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

/// One remembered search per kind of closer: within one block, a search from a later position
/// finds the same closer, or none when the earlier one found none.
struct SearchMemo {
    const unsigned char* data = nullptr;
    int length = -1;
    int from = 0;
    int found = -1;
};
enum Closer {
    DoubleDollar,
    CloseBracket,
    CloseParen,
    CloserCount
};
thread_local SearchMemo t_memo[CloserCount];

bool isCloserAt(Closer closer, const unsigned char* data, int length, int pos)
{
    switch (closer) {
    case DoubleDollar:
        return pos + 1 < length && data[pos] == '$' && data[pos + 1] == '$';
    case CloseBracket:
        return delimiterAt(data, length, pos) == 1;
    case CloseParen:
        return delimiterAt(data, length, pos) == 3;
    case CloserCount:
        break;
    }
    return false;
}

int findCloser(Closer closer, const unsigned char* data, int length, int from)
{
    SearchMemo& memo = t_memo[closer];
    // A remembered closer at 40 from a search at 10 answers a search at 25, but not one at 41,
    // which lies past it, nor one at 5, since an earlier closer could lie between 5 and 10. A
    // remembered failure answers every later start at once.
    if (memo.data == data && memo.length == length && from >= memo.from
        && (memo.found < 0 || memo.found >= from))
        return memo.found;
    const unsigned char lead = closer == DoubleDollar ? '$' : delimiter::leadByte;
    int found = -1;
    for (int pos = from; pos < length;) {
        const void* hit = std::memchr(data + pos, lead, size_t(length - pos));
        if (!hit)
            break;
        pos = int(static_cast<const unsigned char*>(hit) - data);
        // The lead byte also begins other characters, so a hit is only a candidate until
        // isCloserAt() confirms it.
        if (isCloserAt(closer, data, length, pos)) {
            found = pos;
            break;
        }
        ++pos;
    }
    memo = SearchMemo { data, length, from, found };
    return found;
}

QString trimmedBody(const unsigned char* data, int begin, int end)
{
    // Only ASCII bytes are trimmed, so a multi-byte character is never split.
    while (begin < end && isAsciiSpace(data[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(data[end - 1]))
        --end;
    const QString raw = QString::fromUtf8(reinterpret_cast<const char*>(data + begin), end - begin);
    return restoreMathDelimiters(raw, DelimiterContext::Literal);
}

bool hasMathCharacter(const QString& body)
{
    for (const QChar c : body) {
        if (c == u'\\' || c == u'_' || c == u'{' || c == u'}' || c == u'^')
            return true;
    }
    return false;
}

MathMatch matchDollar(const unsigned char* data, int length, int pos)
{
    if (pos + 1 < length && data[pos + 1] == '$') {
        // Starting at pos + 3 leaves room for one body byte: in "$$x$$" at 0 the closer is found
        // at 3 and the match ends at 5.
        const int close = findCloser(DoubleDollar, data, length, pos + 3);
        if (close >= 0) {
            QString body = trimmedBody(data, pos + 2, close);
            if (!body.isEmpty())
                return { MathMatch::Kind::Block, close + 2, std::move(body) };
        }
    }
    // After a failed "$$" the nearest dollar is the second one, so the body is empty and no inline
    // match results.
    const void* hit = pos + 1 < length
        ? std::memchr(data + pos + 1, '$', size_t(length - pos - 1))
        : nullptr;
    if (!hit)
        return {};
    const int close = int(static_cast<const unsigned char*>(hit) - data);
    QString body = trimmedBody(data, pos + 1, close);
    // "$5 and $6" gives the body "5 and", which has no math character, so it stays text.
    if (body.isEmpty() || body.contains(u'\n') || !hasMathCharacter(body))
        return {};
    return { MathMatch::Kind::Inline, close + 1, std::move(body) };
}

MathMatch matchBackslash(int opener, const unsigned char* data, int length, int pos)
{
    // A private delimiter takes three bytes in UTF-8, hence the + 3 here and after the closers.
    const int contentStart = pos + 3;
    if (opener == 0) {
        // The body needs at least one character, so a closer right after the opener is part
        // of the body and the search goes on past it.
        const int close = findCloser(CloseBracket, data, length, contentStart + 1);
        if (close < 0)
            return {};
        QString body = trimmedBody(data, contentStart, close);
        if (body.isEmpty())
            return {};
        return { MathMatch::Kind::Block, close + 3, std::move(body) };
    }
    // The first closer ends the formula: "\(a\) and \(b_1\)" is two spans, never one.
    const int close = findCloser(CloseParen, data, length, contentStart);
    if (close < 0)
        return {};
    QString body = trimmedBody(data, contentStart, close);
    if (body.isEmpty() || !hasMathCharacter(body))
        return {};
    return { MathMatch::Kind::Inline, close + 3, std::move(body) };
}

} // namespace

MathMatch matchMathAt(const unsigned char* data, int length, int pos)
{
    if (pos < 0 || pos >= length)
        return {};
    if (data[pos] == '$')
        return matchDollar(data, length, pos);
    const int opener = delimiterAt(data, length, pos);
    if (opener == 0 || opener == 2)
        return matchBackslash(opener, data, length, pos);
    return {};
}

void resetMathSearchMemo()
{
    for (SearchMemo& memo : t_memo)
        memo = SearchMemo {};
}

} // namespace orvane::markdown
