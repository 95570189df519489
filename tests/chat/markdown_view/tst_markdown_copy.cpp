/*
 * Checks the two places rendered Markdown ends up: the clipboard, as HTML and plain text, and a
 * QTextDocument that ProseDocument writes into a real TextEdit. Document tests go through Writer,
 * which hands over blocks and then drains the shared BuildScheduler so that the writing is done
 * before anything is read. Formulas are finished later than the text around them, so tests that
 * look at their images keep draining until the document reports itself complete. Plain text is
 * read back through ProseDocument::plainTextOf, which gives formulas as their TeX source.
 */
#include "build_scheduler.h"
#include "markdown_clipboard.h"
#include "markdown_html.h"
#include "math_images.h"
#include "prose_document.h"
#include "richtext/markdown/markdown_renderer.h"
#include "richtext/markdown/streaming_markdown.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using namespace orvane::markdown;

namespace {

/// A TextEdit with a ProseDocument writing into it, as the view has them.
struct Writer {
    // Does by hand what the QML engine does for a declared object. The document and the font are
    // set first and componentComplete comes last, once the writer has what it needs.
    explicit Writer(QQmlEngine& engine)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nTextEdit { textFormat: TextEdit.RichText; width: 600 }", QUrl());
        edit.reset(qobject_cast<QQuickItem*>(component.create()));
        Q_ASSERT(edit);
        prose.setDocument(edit->property("textDocument").value<QQuickTextDocument*>());
        // The size is set in pixels, so the layout does not depend on the screen's resolution.
        prose.setFont(QFont(u"DejaVu Sans"_s, -1));
        QFont font = prose.font();
        font.setPixelSize(14);
        prose.setFont(font);
        prose.componentComplete();
    }
    QTextDocument* document() const { return prose.document()->textDocument(); }
    // Draining runs the scheduled writing now instead of over later turns of the event loop.
    // Formulas may still be missing afterwards.
    void show(const BlockList& blocks)
    {
        prose.setBlockList(blocks);
        BuildScheduler::instance().drain();
    }
    // The character count includes the separator that ends the document, so one is taken off to
    // leave it out.
    QString text() const { return ProseDocument::plainTextOf(document(), 0, document()->characterCount() - 1); }

    // Must stay declared before prose: members are destroyed in reverse order, so the writer goes
    // first and the TextEdit that owns its document goes after it.
    std::unique_ptr<QQuickItem> edit;
    ProseDocument prose;
};

} // namespace

/// What the view puts on the clipboard and into its text documents.
class TstMarkdownCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageHtmlKeepsStructure_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("fragments");
        // The body row has two cells for three columns. The missing one is written as an empty
        // cell with its column's alignment, so the table stays rectangular.
        QTest::newRow("table with alignment and padding")
            << u"| a | b | c |\n|:--|:-:|--:|\n| 1 | 2 |\n"_s
            << QStringList { u"<thead><tr><th style=\"text-align:left\">a</th><th style=\"text-align:center\">b</th><th style=\"text-align:right\">c</th></tr></thead>"_s,
                   u"<tr><td style=\"text-align:left\">1</td><td style=\"text-align:center\">2</td><td style=\"text-align:right\"></td></tr>"_s };
        // The inner list opens inside the "four" item, before that item is closed, which is what
        // makes it nested for the program that pastes it.
        QTest::newRow("ordered list from 3, nested bullets")
            << u"3. three\n4. four\n   - inner\n"_s
            << QStringList { u"<ol start=\"3\">"_s, u"<li>three</li>"_s, u"<li>four<ul>\n<li>inner</li>"_s };
        QTest::newRow("code is escaped with its language")
            << u"```python\nif a < b: print(\"&\")\n```"_s
            << QStringList { u"<pre><code class=\"language-python\">if a &lt; b: print(&quot;&amp;&quot;)</code></pre>"_s };
        // The clipboard carries the source with its dollars rather than an SVG, and it is still
        // escaped: "<" becomes &lt;.
        QTest::newRow("math as its TeX source")
            << u"Area $\\pi r^2$ here.\n\n$$\\frac{a}{b} < c$$"_s
            << QStringList { u"<p>Area $\\pi r^2$ here.</p>"_s, u"<p>$$\\frac{a}{b} &lt; c$$</p>"_s };
        // Of the last link only its word is kept. The ampersand in the web address is escaped
        // because it stands in an attribute.
        QTest::newRow("inline styles and safe links")
            << u"**bold** *it* ~~gone~~ `x<y` [site](https://example.com/?a=1&b=2) [bad](javascript:alert(1))"_s
            << QStringList { u"<strong>bold</strong>"_s, u"<em>it</em>"_s, u"<del>gone</del>"_s, u"<code>x&lt;y</code>"_s,
                   u"<a href=\"https://example.com/?a=1&amp;b=2\">site</a>"_s, u" bad"_s };
    }
    void messageHtmlKeepsStructure()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, fragments);
        // The caller owns the returned data, as it is not handed to a clipboard here.
        std::unique_ptr<QMimeData> data(MarkdownClipboard::messageMimeData(markdown));
        // The plain text form is the Markdown source itself, so pasting into a plain editor loses
        // no structure.
        QCOMPARE(data->text(), markdown);
        const QString html = data->html();
        for (const QString& fragment : std::as_const(fragments))
            QVERIFY2(html.contains(fragment), qPrintable(u"missing "_s + fragment + u"\nin:\n"_s + html));
        QVERIFY(!html.contains(u"javascript"_s));
    }

    void documentWrittenInPiecesEqualsOneWrite()
    {
        // Streaming rewrites only the tail of the document; the result must be the document
        // written in one go.
        const QString text = u"# Title\n\nFirst paragraph with **bold**.\n\n1. one\n2. two\n   > quoted\n\n"
                             "| h1 | h2 |\n|---|---|\n| a | b |\n\nAfter the table.\n\n---\n\n- last\n- items"_s;
        QQmlEngine engine;
        // Seeds are fixed so that a failing order of pieces and drains can be repeated.
        for (quint32 seed = 1; seed <= 3; ++seed) {
            QRandomGenerator random(seed);
            Writer streamed(engine);
            StreamingMarkdown stream;
            qsizetype pos = 0;
            while (pos < text.size()) {
                // Adds 1 to 11 characters, as the upper bound is exclusive.
                pos = std::min(text.size(), pos + random.bounded(1, 12));
                stream.setText(text.left(pos));
                streamed.prose.setBlockList(stream.blocks());
                // Half of the time the next piece arrives before the document caught up.
                if (random.bounded(2) == 0)
                    BuildScheduler::instance().drain();
            }
            // The last piece may have been left undrained, so the document is brought up to date
            // before it is compared.
            BuildScheduler::instance().drain();
            Writer whole(engine);
            whole.show(renderMarkdown(text));
            QCOMPARE(streamed.text(), whole.text());
            // The same text can come from a different number of text blocks, for example with an
            // empty one left over from a rewrite, so the blocks are counted too.
            QCOMPARE(streamed.document()->blockCount(), whole.document()->blockCount());
            // The text has no formulas, so draining is enough and no waiting is needed.
            QVERIFY(streamed.prose.complete());
        }
    }

    void listMarkersAndTablesReadInOrder()
    {
        QQmlEngine engine;
        Writer writer(engine);
        // List markers are not characters of the document's text, yet they must be in the copy:
        // the ordered list goes on from 3 and the bullet is written as "•".
        writer.show(renderMarkdown(u"Intro\n\n3. three\n4. four\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n- dot"_s));
        // A table reads cell by cell, set off by a blank line before it.
        QCOMPARE(writer.text(), u"Intro\n3. three\n4. four\n\na\nb\n1\n2\n• dot"_s);
    }

    void formulasCopyAsTheirSource()
    {
        QQmlEngine engine;
        Writer writer(engine);
        // The second formula is broken on purpose: \frac takes two arguments and gets one, so it
        // cannot be typeset.
        const BlockList blocks = renderMarkdown(u"Area $\\pi r^2$ and a bad $\\frac{1}$ one.\n\n$$\\sum_{i=1}^n i$$"_s);
        writer.show(blocks);
        // Until typeset the sources hold the formulas' places.
        QCOMPARE(writer.text(), u"Area $\\pi r^2$ and a bad $\\frac{1}$ one.\n$$\\sum_{i=1}^n i$$"_s);
        // The comma expression drains again on each poll before asking whether the document is
        // complete, because formulas that arrive in between schedule new writing. The long limit
        // leaves time for the typesetter to start.
        QTRY_VERIFY_WITH_TIMEOUT((BuildScheduler::instance().drain(), writer.prose.complete()), 20000);
        // Typeset: two images (one inline, one display) and the failing one as red text.
        int images = 0;
        for (QTextBlock block = writer.document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                images += it.fragment().charFormat().isImageFormat() ? 1 : 0;
        }
        QCOMPARE(images, 2);
        QCOMPARE(writer.text(), u"Area $\\pi r^2$ and a bad $\\frac{1}$ one.\n$$\\sum_{i=1}^n i$$"_s);
        // The failed formula is still ordinary text, so it can be found by its source. Each image
        // counts as one character in the plain text, which keeps this index equal to the position
        // in the document.
        const int bad = writer.document()->toPlainText().indexOf(u"$\\frac"_s);
        QVERIFY(bad > 0);
        QTextCursor cursor(writer.document());
        // A cursor reports the format of the character before it, so it is placed one past the
        // dollar sign.
        cursor.setPosition(bad + 1);
        QCOMPARE(cursor.charFormat().foreground().color(), writer.prose.errorColor());
        // A selection from inside the first line to the end copies in reading order.
        const int from = writer.document()->toPlainText().indexOf(u"and"_s);
        // Starts in the middle of the first line, after the first image, so positions must be
        // matched to sources even when a copy does not begin at a block's start.
        QCOMPARE(ProseDocument::plainTextOf(writer.document(), from, writer.document()->characterCount() - 1),
            u"and a bad $\\frac{1}$ one.\n$$\\sum_{i=1}^n i$$"_s);
    }

    void quoteBarsAndRulesFollowTheLayout()
    {
        // The text layout draws neither a quote's bar nor a rule: the document places them.
        QQmlEngine engine;
        Writer writer(engine);
        writer.show(renderMarkdown(u"Before\n\n> quoted one\n>\n> quoted two\n>> deeper\n\n---\n\nAfter"_s));
        // The bars and rules depend on the finished layout, so they may come later than the text.
        QTRY_VERIFY(!writer.prose.decorations().isEmpty());
        QTextDocument* doc = writer.document();
        // Gives the rectangle of the first text block that contains the words, in document
        // coordinates. With no match it is an empty rectangle at the origin.
        const auto rectOf = [doc](const QString& text) {
            for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
                if (block.text().contains(text))
                    return doc->documentLayout()->blockBoundingRect(block);
            }
            return QRectF();
        };
        QList<QVariantMap> quotes;
        QList<QVariantMap> rules;
        for (const QVariant& entry : writer.prose.decorations()) {
            const QVariantMap map = entry.toMap();
            (map[u"kind"_s] == u"quote"_s ? quotes : rules).append(map);
        }
        // One bar for each depth of quoting, not one for each quoted paragraph.
        QCOMPARE(quotes.size(), 2);
        QCOMPARE(rules.size(), 1);
        const auto top = [](const QVariantMap& m) { return m[u"y"_s].toReal(); };
        const auto bottom = [](const QVariantMap& m) { return m[u"y"_s].toReal() + m[u"height"_s].toReal(); };
        // The outer bar runs beside both quoted paragraphs and the nested one, not beside the
        // text around the quote; the inner bar only beside the nested paragraph, further in.
        const QVariantMap outer = quotes[0][u"x"_s].toReal() < quotes[1][u"x"_s].toReal() ? quotes[0] : quotes[1];
        const QVariantMap inner = outer == quotes[0] ? quotes[1] : quotes[0];
        QVERIFY(top(outer) >= rectOf(u"Before"_s).bottom());
        // The few pixels of slack allow the bar to start slightly below the top of the block's
        // rectangle, which can include its margin.
        QVERIFY(top(outer) <= rectOf(u"quoted one"_s).top() + 8);
        QVERIFY(bottom(outer) >= rectOf(u"deeper"_s).bottom() - 1);
        QVERIFY(bottom(outer) <= rectOf(u"After"_s).top());
        QVERIFY(top(inner) >= rectOf(u"quoted two"_s).bottom() - 1);
        QVERIFY(bottom(inner) >= rectOf(u"deeper"_s).bottom() - 1);
        QVERIFY(inner[u"x"_s].toReal() > outer[u"x"_s].toReal());
        // The rule lies between the quote and the last paragraph, across the text's width.
        QVERIFY(top(rules[0]) > rectOf(u"deeper"_s).bottom());
        QVERIFY(bottom(rules[0]) < rectOf(u"After"_s).top());
        // The editor is 600 wide, so over 500 means the rule spans the text and not just a short
        // piece of it.
        QVERIFY(rules[0][u"width"_s].toReal() > 500);

        // Without quotes or rules nothing is left over.
        writer.show(renderMarkdown(u"Just text"_s));
        QTRY_VERIFY(writer.prose.decorations().isEmpty());
    }

    void aNewThemeWritesTheDocumentAgainInItsColours()
    {
        QQmlEngine engine;
        Writer writer(engine);
        const QString text = u"# Head\n\nArea $\\pi r^2$ here.\n\n> quoted\n\n$$x^2$$\n\nEnd."_s;
        writer.show(renderMarkdown(text));
        QTRY_VERIFY_WITH_TIMEOUT((BuildScheduler::instance().drain(), writer.prose.complete()), 20000);
        const QString before = writer.text();
        const auto imageColours = [&] {
            QStringList names;
            for (QTextBlock block = writer.document()->begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    if (it.fragment().charFormat().isImageFormat())
                        names.append(it.fragment().charFormat().toImageFormat().name().section(u'/', 4, 4));
                }
            }
            return names;
        };
        QCOMPARE(imageColours().size(), 2);
        // Several colours change at once, as a theme switch does.
        writer.prose.setTextColor(QColor(0xF3, 0xF6, 0xFC));
        writer.prose.setMutedColor(Qt::gray);
        writer.prose.setRuleColor(Qt::darkGray);
        QTRY_VERIFY_WITH_TIMEOUT((BuildScheduler::instance().drain(), writer.prose.complete()), 20000);
        QCOMPARE(writer.text(), before);
        // The address holds the colour as hexadecimal with alpha first, so this one reads
        // "fff3f6fc".
        const QString light = QString::number(QColor(0xF3, 0xF6, 0xFC).rgba(), 16);
        QCOMPARE(imageColours(), (QStringList { light, light }));
        // And the formulas are drawn in it: the most opaque pixel of each image is the colour.
        for (QTextBlock block = writer.document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (!it.fragment().charFormat().isImageFormat())
                    continue;
                const QString name = it.fragment().charFormat().toImageFormat().name();
                // The image provider is asked with the address after its own name, so scheme and
                // name are cut off first.
                const QString prefix = u"image://"_s + QString::fromUtf16(MarkdownMath::providerName) + u'/';
                const QImage image = MarkdownMath::instance().imageFor(name.mid(prefix.size())).convertToFormat(QImage::Format_ARGB32);
                QVERIFY(!image.isNull());
                QColor strongest(Qt::transparent);
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor pixel = image.pixelColor(x, y);
                        // Pixels at the edges of strokes are partly transparent, so only the most
                        // opaque pixel says which colour was used.
                        if (pixel.alpha() > strongest.alpha())
                            strongest = pixel;
                    }
                }
                // Looking at the pixels catches a new address in front of an old picture: dark ink
                // would fail on red and blue.
                QVERIFY2(strongest.alpha() > 200 && strongest.red() > 200 && strongest.blue() > 200,
                    qPrintable(strongest.name(QColor::HexArgb) + u" in "_s + name));
            }
        }
        QTextCursor cursor(writer.document());
        cursor.setPosition(writer.document()->toPlainText().indexOf(u"End"_s) + 1);
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(0xF3, 0xF6, 0xFC));
    }

    void announcedAnswersReadWithoutMarks_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("heard");
        QTest::newRow("heading, emphasis, link") << u"# Title\n\n**Bold** and *it* with [a link](https://example.com)."_s << 400
                                                 << u"Title Bold and it with a link."_s;
        QTest::newRow("list and code") << u"- one\n- two\n\n```js\nlet x = 1\n```"_s << 400 << u"one two let x = 1"_s;
        QTest::newRow("formula as its source") << u"Area $\\pi r^2$."_s << 400 << u"Area $\\pi r^2$."_s;
        // A long answer is heard from its beginning; only that much of it is read.
        QTest::newRow("long answer, cut") << u"**bold** "_s.repeated(200000) << 10 << u"bold bold…"_s;
        // The limit counts what is heard, not the Markdown: "Intro. " is 7 characters and "x x x"
        // is 5, which makes 12, and the ellipsis is added on top.
        QTest::newRow("cut inside a code block") << (u"Intro.\n\n```\n"_s + u"x\n"_s.repeated(100000)) << 12
                                                 << u"Intro. x x x…"_s;
        // The stars do not count, so the 5 characters fit exactly and no ellipsis is added.
        QTest::newRow("exactly the length") << u"*12345*"_s << 5 << u"12345"_s;
    }
    void announcedAnswersReadWithoutMarks()
    {
        QFETCH(QString, markdown);
        QFETCH(int, length);
        QFETCH(QString, heard);
        QQmlEngine engine;
        // The object is made without a QML engine to look after it, so the test owns it.
        const std::unique_ptr<MarkdownClipboard> clipboard(MarkdownClipboard::create(&engine, &engine));
        QCOMPARE(clipboard->readableBeginning(markdown, length), heard);
    }

    void imageAddressesCarryTheirSource()
    {
        // The box runs from 800 units above the baseline to 200 below it and is 1,000 wide. At
        // 1,000 units to the em that is 1 em wide, 0.8 em up and 0.2 em down.
        MathSvg svg = MathSvg::fromSvg(u"<svg viewBox=\"0 -800 1000 1000\"></svg>"_s);
        QVERIFY(svg.ok);
        QFont font(u"DejaVu Sans"_s);
        font.setPixelSize(20);
        // The formula has a slash in it, the same character that separates the parts of the
        // address, so it only comes back whole if it is encoded.
        const PlacedFormula placed = MarkdownMath::place(u"a/b+\\frac{x}{y}"_s, MathStyle::Text, svg, Qt::black, font);
        const auto source = MarkdownMath::sourceOf(placed.url.toString());
        // Checked before it is read: for an address it cannot take apart, sourceOf gives an empty
        // result, as the last check shows.
        QVERIFY(source);
        QCOMPARE(source->first, u"a/b+\\frac{x}{y}"_s);
        QCOMPARE(source->second, MathStyle::Text);
        // 1 em wide plus padding; above and below the baseline evened out around half an
        // x-height, so centring the image on the line puts the formula's baseline on it.
        QCOMPARE(placed.size.width(), 22.0);
        // Measured from the font rather than written as a number, since the font actually
        // installed decides it.
        const qreal halfX = QFontMetrics(font).xHeight() / 2.0;
        const qreal ascent = 0.8 * 20 + 1;
        const qreal depth = 0.2 * 20 + 1;
        // At 20 pixels the ascent is 17 and the depth 5, so the height comes to 34 less halfX; a
        // halfX of 5 would give 29.
        QCOMPARE(placed.size.height(), ascent + depth + (ascent - depth - halfX));
        // The address has several numbered parts but another provider's name, so it must not be
        // taken for a formula.
        QVERIFY(!MarkdownMath::sourceOf(u"image://other/1/2/3/4/5/6"_s));
    }
};

QTEST_MAIN(TstMarkdownCopy)
#include "tst_markdown_copy.moc"
