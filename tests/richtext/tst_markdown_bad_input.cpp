/*
 * Puts very large, deeply nested and malformed Markdown through the parser, the renderer and the
 * streaming path. Exact output is impractical for most of these texts, so the checks look at what
 * must hold anyway: limited depth, at least one block, and text that survives. depthOf measures
 * the node tree from the parser, while textLength measures the blocks from the renderer and
 * compares a streamed result with a whole one.
 */
#include "richtext/markdown/markdown_parser.h"
#include "richtext/markdown/markdown_renderer.h"
#include "richtext/markdown/streaming_markdown.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace orvane::markdown;

namespace {

// Recurses once per level, so it relies on the parser having cut the nesting first. An empty list
// has depth 0, a lone node 1, and a node with one child 2.
int depthOf(const QList<MarkdownNode>& nodes)
{
    int deepest = 0;
    for (const MarkdownNode& node : nodes)
        deepest = std::max(deepest, 1 + depthOf(node.children));
    return deepest;
}

// Adds up spans, code and math source, and follows child blocks and list items. Equal sums do not
// prove equal blocks, but lost or doubled text changes the sum.
qsizetype textLength(const BlockList& blocks)
{
    qsizetype length = 0;
    for (const BlockPtr& block : blocks) {
        for (const InlineSpan& span : block->spans)
            length += span.text.size();
        length += block->code.size() + block->mathSource.size() + textLength(block->children);
        for (const ListItem& item : block->items) {
            for (const InlineSpan& span : item.spans)
                length += span.text.size();
            length += textLength(item.blocks);
        }
    }
    return length;
}

} // namespace

/// Whatever the text, it renders: no crash, no runaway recursion, no quadratic blow-up (a hang
/// would hit the test time-out).
class TstMarkdownBadInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deepNestingIsCutToText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("10,000 nested block quotes") << QString(10000, u'>') + u" deep"_s;
        QTest::newRow("10,000 nested list levels") << QString(u"- "_s).repeated(10000) + u"deep"_s;
        // Line i is indented by 2 * i spaces, one level deeper than the line before; the last has
        // 3,998 spaces, and the whole text comes to about 4 million characters.
        QString indented;
        for (int i = 0; i < 2000; ++i)
            indented += QString(i * 2, u' ') + u"- level\n"_s;
        QTest::newRow("2,000 indented list levels") << indented;
        QTest::newRow("10,000 nested emphasis") << QString(10000, u'*') + u"x"_s + QString(10000, u'*');
        QTest::newRow("10,000 nested links") << QString(u"[a"_s).repeated(10000) + QString(u"](https://x.example)"_s).repeated(10000);
    }
    void deepNestingIsCutToText()
    {
        QFETCH(QString, text);
        const QList<MarkdownNode> nodes = parseMarkdown(text);
        QVERIFY(depthOf(nodes) <= maxNodeDepth + 2);
        const BlockList blocks = renderMarkdown(text);
        // Dropping the whole text would pass the depth check above, so something must also be left
        // to show.
        QVERIFY(!blocks.isEmpty());
        // What lies below the cut is still shown, as text.
        if (text.endsWith(u"deep"_s))
            QVERIFY(dumpBlocks(blocks).contains(u"deep"_s));
    }

    void pathologicalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("10,000 nested brackets") << QString(10000, u'[') + u"x"_s + QString(10000, u']');
        QTest::newRow("10,000 nested parentheses in a link") << u"[a]("_s + QString(10000, u'(') + QString(10000, u')') + u")"_s;
        QTest::newRow("1 MB of dollars") << QString(1 << 20, u'$');
        QTest::newRow("1 MB of dollars and a caret") << QString(u"$^"_s).repeated(1 << 19);
        // None of these 200,000 openers has a closer. Searching from each one to the end of the
        // text would make the work grow with the square of their number.
        QTest::newRow("unclosed bracket openers") << QString(u"\\["_s).repeated(200000);
        QTest::newRow("unclosed paren openers") << QString(u"\\(a"_s).repeated(200000);
        QTest::newRow("one opener, 1 MB after") << u"$$"_s + QString(1 << 20, u'a');
        QTest::newRow("backticks") << QString(u"`a``"_s).repeated(100000);
        QTest::newRow("unterminated fence") << u"```python\n"_s + QString(u"x = 1\n\n"_s).repeated(50000);
        // The header has 5,000 columns and the body row a single cell.
        QTest::newRow("many table columns") << QString(u"|a"_s).repeated(5000) + u"|\n"_s + QString(u"|-"_s).repeated(5000) + u"|\n|1|\n"_s;
        QTest::newRow("bare latex candidates") << QString(u"\\frac{a}{b} \\sqrt{c}\n\n"_s).repeated(20000);
        // The string literal knows its own length, so the text goes on after the NUL.
        QTest::newRow("NUL and control characters") << QString(u"a\u0000b\u0001\u001b[31m\r\r\n"_s).repeated(10000);
        QTest::newRow("private delimiter characters") << QString(u"\uE000\uE001\uE002\uE003$"_s).repeated(10000);
    }
    void pathologicalText()
    {
        QFETCH(QString, text);
        const BlockList blocks = renderMarkdown(text);
        QVERIFY(!blocks.isEmpty());
    }

    void invalidUtf8()
    {
        const QByteArray bytes("ok \xff\xfe \xc3\x28 $x^\xe2\x82 \xed\xa0\x80 end", 28);
        const QString text = QString::fromUtf8(bytes);
        const BlockList blocks = renderMarkdown(text);
        QCOMPARE(blocks.size(), 1);
        QVERIFY(dumpBlocks(blocks).contains(u"end"_s));
        // Lone surrogates survive into the parser as replacement characters, not as garbage.
        const QString lone = u"a "_s + QChar(0xD800) + u" $x_1$"_s;
        QCOMPARE(dumpBlocks(renderMarkdown(lone)), u"paragraph \"a \uFFFD \" math$x_1$\n"_s);
    }

    void streamingHugeAnswerStaysBounded()
    {
        // A long answer streamed in small deltas parses near its tail only.
        const QString paragraph = u"Some prose with $x^2$ and **bold** text that goes on for a while.\n\n"_s;
        StreamingMarkdown stream;
        const QString text = paragraph.repeated(500);
        for (qsizetype pos = 0; pos < text.size(); pos += 7)
            stream.append(QStringView(text).mid(pos, 7));
        QCOMPARE(stream.blocks().size(), 500);
        // The text has 33,500 characters and arrives in 4,786 deltas. Parsing all the text so far
        // on each delta would add up to roughly 2,400 times its length, far above this limit of 40
        // times.
        QVERIFY(stream.parsedCharacters() < 40 * text.size());
        QCOMPARE(textLength(stream.blocks()), textLength(renderMarkdown(text)));
    }
};

QTEST_GUILESS_MAIN(TstMarkdownBadInput)
#include "tst_markdown_bad_input.moc"
