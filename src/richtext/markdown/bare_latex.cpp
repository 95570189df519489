/*
 * Finds paragraphs that look like LaTeX without delimiters and wraps them as display math. The
 * text is split at blank lines outside code fences, each paragraph is judged by counting math
 * commands against ordinary words, and the pieces are joined again only if one was wrapped.
 */
#include "bare_latex.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

struct Patterns {
    QRegularExpression cjk { u"[\\x{3400}-\\x{9FFF}]"_s };
    QRegularExpression strongMathCommand { u"\\\\(d?frac|tfrac|sum|prod|iiint|iint|int|oint|sqrt|partial|nabla|lim|binom|vec|hat|overline|underline|cdot|times|div|pm|mp|infty|approx|neq|leq|geq|equiv|propto|alpha|beta|gamma|delta|varepsilon|epsilon|zeta|eta|vartheta|theta|iota|kappa|lambda|mu|nu|xi|varrho|rho|varsigma|sigma|tau|upsilon|varphi|phi|chi|psi|omega|Gamma|Delta|Theta|Lambda|Xi|Pi|Sigma|Upsilon|Phi|Psi|Omega|left|right|begin|mathbb|mathcal|mathrm|mathbf|operatorname)\\b"_s };
    QRegularExpression anyLatexCommand { u"\\\\[a-zA-Z]+"_s };
    QRegularExpression mathStructure { u"[{}^_$&|]"_s };
    QRegularExpression proseWord { u"[A-Za-z]{3,}"_s };

    Patterns()
    {
        // Compiles the patterns up front rather than during the first matches.
        for (QRegularExpression* pattern : { &cjk, &strongMathCommand, &anyLatexCommand, &mathStructure, &proseWord })
            pattern->optimize();
    }
};

const Patterns& patterns()
{
    // Built once on first use and shared by later calls.
    static const Patterns compiled;
    return compiled;
}

/// Counts matches up to `limit`; the callers only need to know whether a bound is reached.
int countMatches(const QRegularExpression& pattern, const QString& text, int limit)
{
    int count = 0;
    auto it = pattern.globalMatch(text);
    while (count < limit && it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

} // namespace

bool isFenceToggleLine(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i).isSpace())
        ++i;
    return line.mid(i).startsWith(u"```"_s);
}

bool looksLikeBareLatex(const QString& paragraph)
{
    const QString t = paragraph.trimmed();
    if (t.size() < 12)
        return false;
    if (t.contains(u"```"_s) || t.contains(u"$$"_s) || t.contains(u"\\["_s) || t.contains(u"\\("_s))
        return false;
    const Patterns& p = patterns();
    if (p.cjk.match(t).hasMatch())
        return false;
    if (countMatches(p.strongMathCommand, t, 2) < 2)
        return false;
    // What is left after removing commands and math punctuation counts as prose. In \frac{a}{b} =
    // \sqrt{x+y} two commands match and no word of three letters remains, so it is a formula.
    QString prose = t;
    prose.replace(p.anyLatexCommand, u" "_s);
    // A space keeps neighbours apart: deleting the caret in x^ab would make the three-letter word
    // xab.
    prose.replace(p.mathStructure, u" "_s);
    return countMatches(p.proseWord, prose, 4) < 4;
}

QStringList splitBareLatexParagraphs(const QString& text)
{
    QStringList paragraphs;
    QStringList current;
    bool inFence = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (isFenceToggleLine(line)) {
            // Blank lines inside a fence do not split, so an unclosed fence keeps the rest of the
            // text in one paragraph.
            inFence = !inFence;
            current.append(line.toString());
        } else if (!inFence && line.trimmed().isEmpty()) {
            // Several blank lines in a row add no empty paragraphs.
            if (!current.isEmpty()) {
                paragraphs.append(current.join(u'\n'));
                current.clear();
            }
        } else {
            current.append(line.toString());
        }
    }
    if (!current.isEmpty())
        paragraphs.append(current.join(u'\n'));
    return paragraphs;
}

QString wrapAsDisplayMath(const QString& paragraph)
{
    return u"$$\n"_s + paragraph.trimmed() + u"\n$$"_s;
}

QString wrapBareLatexBlocks(const QString& text)
{
    // A formula needs commands, and commands need a backslash, so other text skips the split.
    if (!text.contains(u'\\'))
        return text;
    QStringList paragraphs = splitBareLatexParagraphs(text);
    bool wrapped = false;
    for (QString& paragraph : paragraphs) {
        if (paragraph.contains(u'\\') && looksLikeBareLatex(paragraph)) {
            paragraph = wrapAsDisplayMath(paragraph);
            wrapped = true;
        }
    }
    // Joining would collapse runs of blank lines, so unchanged text is returned as it came.
    return wrapped ? paragraphs.join(u"\n\n"_s) : text;
}

} // namespace orvane::markdown
