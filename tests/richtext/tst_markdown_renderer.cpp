/*
 * Renders small Markdown samples and compares their dump, a readable text form of the blocks, with
 * the expected literal. In the dump, styles follow the quoted text after a slash, nested blocks
 * are indented, and a line break inside code or math appears as a backslash and an n. The last two
 * tests skip the parser and hand node trees to the renderer directly, to reach shapes that the
 * samples do not produce.
 */
#include "richtext/markdown/markdown_renderer.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace orvane::markdown;

class TstMarkdownRenderer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blocks_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("blocks");
        QTest::newRow("white space only shows nothing") << u"  \n\t\n "_s << QString();
        QTest::newRow("headings") << u"# A\n### *B*\n###### C"_s
                                  << u"heading1 \"A\"\nheading3 \"B\"/i\nheading6 \"C\"\n"_s;
        QTest::newRow("ordered list from 3") << u"3. a\n4. b\n5. c"_s
                                             << u"ordered list\n  3. \"a\"\n  4. \"b\"\n  5. \"c\"\n"_s;
        QTest::newRow("bullets") << u"- a\n- b"_s << u"bullet list\n  • \"a\"\n  • \"b\"\n"_s;
        // The first paragraph of an item becomes the text beside its marker; what follows turns
        // into child blocks, here a paragraph indented below it.
        QTest::newRow("first paragraph on the marker line, second below")
            << u"1. first\n\n   second\n2. next"_s
            << u"ordered list\n  1. \"first\"\n    paragraph \"second\"\n  2. \"next\"\n"_s;
        QTest::newRow("nested list below the item text")
            << u"- a\n  - b"_s << u"bullet list\n  • \"a\"\n    bullet list\n      • \"b\"\n"_s;
        // An item that opens with a fence has no text of its own, so nothing follows the bullet
        // and the code comes first among its children.
        QTest::newRow("item starting with a fence")
            << u"- ```\n  x\n  ```\n  after"_s << u"bullet list\n  • \n    code lang=\"\" x\n    paragraph \"after\"\n"_s;
        // The body row has two cells for three columns; the added empty cell takes the right
        // alignment of its column.
        QTest::newRow("short body row is padded")
            << u"| a | b | c |\n|---|---|--:|\n| 1 | 2 |"_s
            << u"table columns=3 header=shown\n  | left:\"a\" | left:\"b\" | right:\"c\" |\n  | left:\"1\" | left:\"2\" | right: |\n"_s;
        // The empty header cells stay in the block and are only marked as hidden.
        QTest::newRow("all-empty header is hidden")
            << u"|   |   |\n|---|---|\n| 1 | 2 |"_s
            << u"table columns=2 header=hidden\n  | left: | left: |\n  | left:\"1\" | left:\"2\" |\n"_s;
        // LaTeX is recognised in any case and turns into math, while Python keeps its capital
        // letter in the label.
        QTest::newRow("language label as written, checks lower-case")
            << u"```LaTeX\nx^2\n```\n\n```Python\nprint(1)\n```"_s
            << u"display-math x^2\ncode lang=\"Python\" print(1)\n"_s;
        QTest::newRow("single letter between dollar pairs is math")
            << u"```\n$$x$$\n```"_s << u"display-math x\n"_s;
        // With nothing between the two pairs there is no formula, so the text stays code.
        QTest::newRow("four dollars stay code") << u"```\n$$$$\n```"_s << u"code lang=\"\" $$$$\n"_s;
        QTest::newRow("bracket-delimited code is math") << u"```text\n\\[ a+b \\]\n```"_s << u"display-math a+b\n"_s;
        // The label alone makes this math. Spaces before the first line are trimmed, while those
        // before the second line are kept.
        QTest::newRow("latex fence without delimiters")
            << u"```latex\n  \\frac{a}{b}\n  + c\n```"_s << u"display-math \\frac{a}{b}\\n  + c\n"_s;
        QTest::newRow("other language with undelimited math stays code")
            << u"```js\n\\frac{a}{b}\n```"_s << u"code lang=\"js\" \\frac{a}{b}\n"_s;
        // The code ends in two line breaks, and only the last is removed, so one is left in the
        // dump.
        QTest::newRow("trailing newline of code is not shown")
            << u"```\nline\n\n```"_s << u"code lang=\"\" line\\n\n"_s;
        // The image with an empty alt text leaves no block behind, not even an empty paragraph.
        QTest::newRow("image alt text, or nothing")
            << u"![a cat](c.png)\n\n![](d.png)"_s << u"paragraph \"a cat\"/muted\n"_s;
        QTest::newRow("display math paragraph and inline block math")
            << u"$$\na^2\n$$\n\ntext $$b^2$$ more"_s
            << u"display-math a^2\nparagraph \"text \" math$b^2$ \" more\"\n"_s;
        // Only web addresses keep their link, with the scheme in lower case. The script and the
        // relative path become plain text, and code inside a link appears as code without a
        // target.
        QTest::newRow("links: safe, unsafe, relative, code inside")
            << u"[a](HTTPS://x.example) [b](javascript:alert(1)) [c](rel/p) [`d`](https://y.example)"_s
            << u"paragraph \"a\"/link=https://x.example \" \" \"b\" \" \" \"c\" \" \" code`d`\n"_s;
        // Code inside bold text shows no bold mark, while plain text collects the styles of all
        // the levels around it.
        QTest::newRow("styles nest") << u"***a*** ~~*b*~~ **`c`**"_s
                                     << u"paragraph \"a\"/i/b \" \" \"b\"/i/s \" \" code`c`\n"_s;
        QTest::newRow("quote and rule") << u"> q\n> > deeper\n\n---"_s
                                        << u"quote\n  paragraph \"q\"\n  quote\n    paragraph \"deeper\"\nrule\n"_s;
        QTest::newRow("raw html block shows as text") << u"<b>x</b>\n\nafter"_s
                                                      << u"paragraph \"<b>x</b>\"\nparagraph \"after\"\n"_s;
        // The formula has no delimiters and fills its paragraph alone, so the whole paragraph
        // becomes display math; the sentence before it is left as it is.
        QTest::newRow("bare formula is wrapped into display math")
            << u"Result:\n\n\\frac{a}{b} + \\sqrt{c} = \\sum_i x_i"_s
            << u"paragraph \"Result:\"\ndisplay-math \\frac{a}{b} + \\sqrt{c} = \\sum_i x_i\n"_s;
        QTest::newRow("visual package fence")
            << u"```VisualPackage\n{\"kind\":\"echarts_spec\",\"runtimeVersion\":1,\"visualId\":\"c\",\"title\":\"t\",\"estimatedHeight\":200,\"option\":{}}\n```"_s
            << u"visual echarts id=c height=200 option={}\n"_s;
        // A package that cannot be read gives an error block with a reason and does not fall back
        // to showing the source as code.
        QTest::newRow("rejected visual package") << u"```visualpackage\nnot json\n```"_s
                                                 << u"visual-error schemaInvalid\n"_s;
        // The fence holds only an address, which is trimmed; the id and the height come from the
        // renderer. The id is compared literally, so it must come out the same on every run.
        QTest::newRow("legacy html-url") << u"```html-url\n  https://visuals.orvane.app/x  \n```"_s
                                         << u"visual remote id=legacy-3834419900 height=800 url=https://visuals.orvane.app/x\n"_s;
        QTest::newRow("legacy html-url elsewhere") << u"```html-url\nhttps://a.example/x\n```"_s
                                                   << u"visual-error forbiddenOrigin\n"_s;
    }
    void blocks()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, blocks);
        QCOMPARE(dumpBlocks(renderMarkdown(markdown)), blocks);
    }

    // List markers in Markdown give only numeric starts, so the node is built by hand to carry the
    // start "three". Numbering then begins at 1 and still counts up.
    void nonNumericStartFallsBackToOne()
    {
        MarkdownNode list = MarkdownNode::element(u"ol"_s);
        list.attributes.append({ u"start"_s, u"three"_s });
        for (int i = 0; i < 2; ++i) {
            MarkdownNode item = MarkdownNode::element(u"li"_s);
            item.children.append(MarkdownNode::textNode(u"x"_s));
            list.children.append(item);
        }
        const BlockPtr block = MarkdownRenderer::renderBlock(list);
        QCOMPARE(block->items.at(0).marker, u"1."_s);
        QCOMPARE(block->items.at(1).marker, u"2."_s);
    }

    void tableFromBareRows()
    {
        // Rows directly under the table: the first becomes the header, later ones body rows;
        // alignment reads "style" before "align".
        MarkdownNode table = MarkdownNode::element(u"table"_s);
        for (int r = 0; r < 2; ++r) {
            MarkdownNode row = MarkdownNode::element(u"tr"_s);
            MarkdownNode cell = MarkdownNode::element(u"td"_s);
            // The attributes disagree, right against CENTER, so the expected center shows which of
            // them wins and that its case does not matter.
            cell.attributes = { { u"align"_s, u"right"_s }, { u"style"_s, u"text-align: CENTER"_s } };
            // The text is the row number, so the dump shows that row 0 became the header.
            cell.children.append(MarkdownNode::textNode(QString::number(r)));
            row.children.append(cell);
            table.children.append(row);
        }
        const BlockPtr block = MarkdownTableRenderer::table(table);
        QCOMPARE(dumpBlocks({ block }),
            u"table columns=1 header=shown\n  | center:\"0\" |\n  | center:\"1\" |\n"_s);
        // A table without rows gives a null block, so a caller has to check the result before
        // using it.
        QVERIFY(!MarkdownTableRenderer::table(MarkdownNode::element(u"table"_s)));
    }
};

QTEST_GUILESS_MAIN(TstMarkdownRenderer)
#include "tst_markdown_renderer.moc"
