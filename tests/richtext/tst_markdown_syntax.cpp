/*
 * Runs the Markdown front end over tables of input and expected output: the parser for math
 * delimiters and GitHub-flavoured structure, the detector and wrapper for LaTeX written without
 * delimiters, and the link filter. Parsed trees are flattened by compact() into one string, so a
 * single comparison covers tags, attributes, text and nesting. A slot with the suffix _data fills
 * the rows, and the slot of the same name without it runs once per row. No state passes between
 * slots, so they can run alone or in any order.
 */
#include "richtext/markdown/bare_latex.h"
#include "richtext/markdown/markdown_parser.h"
#include "richtext/markdown/safe_markdown_uri.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace orvane::markdown;

namespace {

/// The tree as compact HTML-like text: easy to read in a table of cases.
QString compact(const QList<MarkdownNode>& nodes)
{
    QString out;
    for (const MarkdownNode& node : nodes) {
        // Text is copied without escaping, so a literal angle bracket in the source looks the same
        // as a tag of the tree. In the raw html row the missing p element is what shows that the
        // div is text.
        if (node.isText()) {
            out += node.text;
            continue;
        }
        out += u'<' + node.tag;
        // Attributes appear in the order the container yields them; an expected string with src
        // before alt relies on that order.
        for (const auto& [key, value] : node.attributes)
            out += u' ' + key + u"=\""_s + value + u'"';
        // The closing tag is written even for a node without children, which is why the expected
        // trees hold br, hr and img as open and close pairs.
        out += u'>' + compact(node.children) + u"</"_s + node.tag + u'>';
    }
    return out;
}

} // namespace

class TstMarkdownSyntax : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // C++ doubles the backslashes: a row written with \\( holds \( in the Markdown itself.
    void mathSyntaxes_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("tree");
        // The text between the dollars, "5 and ", has no caret, underscore or backslash, unlike
        // the dollar rows below that do become math.
        QTest::newRow("two prices stay text") << u"It costs $5 and $10 today."_s
                                              << u"<p>It costs $5 and $10 today.</p>"_s;
        QTest::newRow("dollar body with caret") << u"Area $x^2$ here"_s
                                                << u"<p>Area <math-inline>x^2</math-inline> here</p>"_s;
        QTest::newRow("paren body with underscore") << u"Take \\(a_1\\) first"_s
                                                    << u"<p>Take <math-inline>a_1</math-inline> first</p>"_s;
        QTest::newRow("paren around a single letter is the letter in parentheses")
            << u"the \\(x\\) value"_s << u"<p>the (x) value</p>"_s;
        QTest::newRow("dollar pair around white space is not math") << u"a $$   $$ b"_s << u"<p>a $$   $$ b</p>"_s;
        // The display formula does not end the paragraph: its node sits inside the same p, and the
        // spaces just inside the delimiters are dropped.
        QTest::newRow("bracket display in running text stays inline")
            << u"so \\[ \\frac{a}{b} \\] holds"_s << u"<p>so <math-block>\\frac{a}{b}</math-block> holds</p>"_s;
        QTest::newRow("dollar display paragraph") << u"$$\n\\sum_i x_i\n$$"_s
                                                  << u"<p><math-block>\\sum_i x_i</math-block></p>"_s;
        QTest::newRow("bracket display paragraph") << u"\\[\nE = mc^2\n\\]"_s
                                                   << u"<p><math-block>E = mc^2</math-block></p>"_s;
        // The body holds a caret, as accepted bodies do, so the line break is what this row
        // isolates. The $$ row above may span lines.
        QTest::newRow("inline dollar never crosses a line") << u"$a\n^2$"_s << u"<p>$a\n^2$</p>"_s;
        QTest::newRow("inline dollar trims spaces and line breaks at its ends")
            << u"$ x_1 $"_s << u"<p><math-inline>x_1</math-inline></p>"_s;
        QTest::newRow("two paren formulas stay two") << u"\\(a_1\\) and \\(b^2\\)"_s
                                                     << u"<p><math-inline>a_1</math-inline> and <math-inline>b^2</math-inline></p>"_s;
        QTest::newRow("escaped dollar is text") << u"\\$x^2\\$"_s << u"<p>$x^2$</p>"_s;
        // Four backslashes here are two in the Markdown, an escaped backslash. The output keeps
        // one of them, followed by an ordinary bracket.
        QTest::newRow("escaped backslash before bracket is not a delimiter")
            << u"a \\\\[b_1\\\\] c"_s << u"<p>a \\[b_1\\] c</p>"_s;
        QTest::newRow("math inside a code span stays code") << u"`$x^2$` and `\\(a_1\\)`"_s
                                                            << u"<p><code>$x^2$</code> and <code>\\(a_1\\)</code></p>"_s;
        QTest::newRow("math inside a fence stays code")
            << u"```python\nprint(\"$x^2$\", r\"\\[a\\]\")\n```"_s
            << u"<pre><code class=\"language-python\">print(\"$x^2$\", r\"\\[a\\]\")\n</code></pre>"_s;
        QTest::newRow("emphasis inside math is not emphasis") << u"$a_1 * b_2 * c$"_s
                                                              << u"<p><math-inline>a_1 * b_2 * c</math-inline></p>"_s;
        QTest::newRow("math inside emphasis") << u"*see $x^2$*"_s
                                              << u"<p><em>see <math-inline>x^2</math-inline></em></p>"_s;
        QTest::newRow("private characters typed by a user are not delimiters")
            << u"a \uE000x^2\uE001 b"_s << u"<p>a \uFFFDx^2\uFFFD b</p>"_s;
        // Without a partner, \[ and \( read as plain Markdown escapes: the backslash goes and the
        // bracket stays. Unpaired dollars are kept whole.
        QTest::newRow("unclosed openers stay text") << u"\\[ \\( $$ $x"_s << u"<p>[ ( $$ $x</p>"_s;
    }
    void mathSyntaxes()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, tree);
        QCOMPARE(compact(parseMarkdown(markdown)), tree);
    }

    void gfmStructure_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("tree");
        QTest::newRow("heading and strikethrough") << u"## Title ~~old~~"_s << u"<h2>Title <del>old</del></h2>"_s;
        QTest::newRow("ordered list start") << u"3. a\n4. b"_s
                                            << u"<ol start=\"3\"><li><p>a</p></li><li><p>b</p></li></ol>"_s;
        // The body row has two cells for three columns. The third still appears, empty and with
        // the alignment of its column.
        QTest::newRow("table with alignment")
            << u"| a | b | c |\n|:-|:-:|-:|\n| 1 | 2 |"_s
            << u"<table><thead><tr><th align=\"left\">a</th><th align=\"center\">b</th><th align=\"right\">c</th></tr></thead>"
               "<tbody><tr><td align=\"left\">1</td><td align=\"center\">2</td><td align=\"right\"></td></tr></tbody></table>"_s;
        QTest::newRow("link and autolink") << u"[x](https://a.example) www.b.example"_s
                                           << u"<p><a href=\"https://a.example\">x</a> <a href=\"http://www.b.example\">www.b.example</a></p>"_s;
        // The alt attribute holds plain text, so the emphasis in the description is flattened from
        // a *b* to a b.
        QTest::newRow("image alt") << u"![a *b*](p.png)"_s << u"<p><img src=\"p.png\" alt=\"a b\"></img></p>"_s;
        QTest::newRow("hard break and soft break") << u"a  \nb\nc"_s << u"<p>a<br></br>b\nc</p>"_s;
        QTest::newRow("raw html is text") << u"<div>x</div>"_s << u"<div>x</div>\n"_s;
        QTest::newRow("block quote and rule") << u"> q\n\n---"_s << u"<blockquote><p>q</p></blockquote><hr></hr>"_s;
    }
    void gfmStructure()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, tree);
        QCOMPARE(compact(parseMarkdown(markdown)), tree);
    }

    void bareLatex_data()
    {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("fraction, root and sum") << u"\\frac{a}{b} + \\sqrt{c} = \\sum_{i=1}^{n} x_i"_s << true;
        // The same three commands as above, but six prose words surround them (The, value, plus,
        // equals, the, whole), against the three that the next row still accepts.
        QTest::newRow("the same inside a sentence of prose")
            << u"The value \\frac{a}{b} plus \\sqrt{c} equals the whole \\sum_{i=1}^{n} x_i"_s << false;
        QTest::newRow("three prose words are allowed")
            << u"Let \\alpha + \\beta = \\gamma for all x"_s << true;
        QTest::newRow("a Chinese character vetoes") << u"\\frac{a}{b} + \\sqrt{c} 的值"_s << false;
        // The caret and the underscore do not make up for a second strong command beside \frac.
        QTest::newRow("exactly one strong command") << u"\\frac{a}{b} + c^2 = d_1 + e"_s << false;
        QTest::newRow("already delimited") << u"$$\\frac{a}{b} + \\sqrt{c}$$"_s << false;
        QTest::newRow("too short") << u"\\pi\\pi"_s << false;
        // \intx, \sumy and \pix merely begin with \int, \sum and \pi. A prefix match would count
        // three commands here and wrap the text.
        QTest::newRow("word boundary after a command") << u"\\intx + \\sumy = \\pix_1"_s << false;
    }
    void bareLatex()
    {
        QFETCH(QString, paragraph);
        QFETCH(bool, wrapped);
        QCOMPARE(looksLikeBareLatex(paragraph), wrapped);
    }

    void wrapping()
    {
        const QString formula = u"\\frac{a}{b} = \\sqrt{c}"_s;
        // Once a paragraph is wrapped, the spacing around it is normalised: the three line breaks
        // after Intro shrink to two and the spaces trailing the formula are gone. Both $$ stand on
        // lines of their own.
        QCOMPARE(wrapBareLatexBlocks(u"Intro\n\n\n"_s + formula + u"  \n\nEnd"_s),
            u"Intro\n\n$$\n"_s + formula + u"\n$$\n\nEnd"_s);
        // Blank lines inside a fence neither split it nor let it be wrapped.
        const QString fenced = u"```\n"_s + formula + u"\n\n"_s + formula + u"\n```"_s;
        QCOMPARE(wrapBareLatexBlocks(fenced), fenced);
        QCOMPARE(splitBareLatexParagraphs(fenced), QStringList { fenced });
        // Nothing qualifies: the text comes back character for character, blank-line runs too.
        const QString untouched = u"a \\(b\\)\n\n\n\n  \nc \\alpha\n"_s;
        QCOMPARE(wrapBareLatexBlocks(untouched), untouched);
        // The wrapped paragraph parses as display math.
        QCOMPARE(compact(parseMarkdown(wrapBareLatexBlocks(formula))),
            u"<p><math-block>"_s + formula + u"</math-block></p>"_s);
    }

    void safeUri_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("safe");
        QTest::newRow("https") << u"https://example.org/a?b=c"_s << true;
        QTest::newRow("upper-case scheme") << u"HTTPS://example.org"_s << true;
        // Outer spaces are tolerated, whereas the space inside the host name in the last row makes
        // the target unusable.
        QTest::newRow("http with spaces around") << u"  http://example.org  "_s << true;
        QTest::newRow("mailto") << u"mailto:someone@example.org"_s << true;
        // A relative target has no scheme, so it is refused just like one with a scheme outside
        // the accepted set.
        QTest::newRow("relative path") << u"docs/readme.md"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("custom scheme") << u"orvane://open"_s << false;
        QTest::newRow("empty") << u"   "_s << false;
        QTest::newRow("unparsable") << u"http://exa mple.org"_s << false;
    }
    void safeUri()
    {
        QFETCH(QString, target);
        QFETCH(bool, safe);
        // This compares whether a URI came back, not which one; the text of the returned URI is
        // not covered here.
        QCOMPARE(safeMarkdownUri(target).has_value(), safe);
    }
};

QTEST_GUILESS_MAIN(TstMarkdownSyntax)
#include "tst_markdown_syntax.moc"
