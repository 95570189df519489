// The Markdown and HTML forms of an exported conversation: every part of a conversation in
// each form, escaping of outside text, and the promises of the HTML file (no scripts, nothing
// fetched, formulas as SVG from the app's typesetter).
#include "chat/domain/chat_message.h"
#include "chat/presentation/conversation_export.h"
#include "richtext/math/math_typesetter.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace orvane;

namespace {

using Messages = QList<ChatMessage>;

// The same fixed id goes to every user message, so a conversation with two of them, as in the
// odd-data row, has duplicate ids. Without an image the attachment stays empty and only the text
// is exported.
ChatMessage user(const QString& text, std::optional<ImageAttachment> image = std::nullopt)
{
    return ChatMessage(u"u"_s, MessageRole::User, { .image = image, .text = text });
}
ChatMessage answer(const QString& text) { return ChatMessage(u"a"_s, MessageRole::Assistant, { .text = text }); }
ChatMessage reasoning(const QString& text) { return ChatMessage(u"t"_s, MessageRole::Thinking, { .text = text }); }
// Builds a call that has already finished: toolCompleted is true and the result travels as the
// message's text, while name and input sit in fields of their own.
ChatMessage tool(const QString& name, const QVariantMap& input, const QString& result)
{
    return ChatMessage(u"tool"_s, MessageRole::Tool,
        { .text = result, .toolCompleted = true, .toolInput = input, .toolName = name, .toolUseId = u"tu1"_s });
}
// Puts the verification into the answer's own two fields. That is a different path from a message
// with the Verify role, which is a separate entry in the conversation, and the Markdown rows cover
// both.
ChatMessage checked(const QString& text, const QString& action, const QString& deficiency)
{
    ChatMessage message = answer(text);
    message.verifyAction = action;
    message.verifyDeficiency = deficiency;
    return message;
}

// The visualId "sales" is the one id the chartFrame hook in initTestCase knows, so this chart
// counts as drawn. Changing the id here without changing the hook turns the chart row into a
// placeholder.
const QString kChart = u"```visualpackage\n{\"kind\":\"echarts_spec\",\"runtimeVersion\":1,\"visualId\":\"sales\","
                       u"\"title\":\"Sales\",\"estimatedHeight\":200,\"option\":{}}\n```"_s;

/// Resources a browser would fetch by itself: any src, a stylesheet link, a CSS url() or an
/// import, pointing at http(s). Plain links (<a href>) are the user's to follow.
const QRegularExpression kRemoteResource(
    uR"((\ssrc\s*=\s*["']?\s*https?:|<link\b|url\(\s*["']?\s*https?:|@import|<(img|script|iframe|object|embed|video|audio|source)\b[^>]*\shref\s*=\s*["']?https?:))"_s,
    QRegularExpression::CaseInsensitiveOption);

} // namespace

class TestConversationExport : public QObject {
    Q_OBJECT

    markdown::MathTypesetter m_typesetter;
    // Filled once in initTestCase and then shared by the htmlForm rows. The typeset hook captures
    // this, so the hooks must not be used after the test object is gone.
    ConversationHtmlHooks m_hooks;

private Q_SLOTS:
    void initTestCase()
    {
        // The blocking call is needed because conversationHtml returns a finished string: the SVG
        // has to be there before the hook returns.
        m_hooks.typeset = [this](const QString& tex, markdown::MathStyle style) { return m_typesetter.typesetBlocking(tex, style); };
        // A null image means the chart was never drawn, and the export then writes its placeholder
        // line.
        m_hooks.chartFrame = [](const QString& visualId) {
            if (visualId != u"sales"_s)
                return QImage();
            // The pixels of a new QImage are uninitialised, so the frame is filled before it is
            // handed out.
            QImage frame(40, 20, QImage::Format_ARGB32);
            frame.fill(Qt::darkCyan);
            return frame;
        };
    }

    // Each row gives messages and the parts their Markdown must contain. The title is not a
    // column: markdownForm passes "Sums" for all rows, which is where "# Sums" in the first row
    // comes from.
    void markdownForm_data()
    {
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("authors and text") << Messages { user(u"What is *2+2*?"_s), answer(u"It is **4**."_s) }
                                          << QStringList { u"# Sums"_s, u"## You\n\nWhat is *2+2*?"_s, u"## Assistant\n\nIt is **4**."_s };
        // The empty line between the paragraphs must become a bare ">" with no space after it. If
        // it were left empty, the quote would end there and the third line would fall outside the
        // reasoning.
        QTest::newRow("reasoning quoted line by line")
            << Messages { reasoning(u"First line.\n\nThird line."_s), answer(u"Done."_s) }
            << QStringList { u"> **Reasoning**\n>\n> First line.\n>\n> Third line.\n"_s };
        // The five spaces before "query" are one from the quote prefix "> " and four from the
        // indentation of the JSON.
        QTest::newRow("tool call with its input and result")
            << Messages { tool(u"web_search"_s, { { u"query"_s, u"qt"_s } }, u"3 results"_s) }
            << QStringList { u"> **Tool: web_search**\n"_s, u"> ```json\n"_s, u">     \"query\": \"qt\""_s, u"> 3 results\n"_s };
        // The result holds fences of three backticks, so the fence around it needs four. A fence
        // closes only at one at least as long, so with three the block would end at the result's
        // first line.
        QTest::newRow("a fence inside a tool result stays inside")
            << Messages { tool(u"shell"_s, {}, u"```\nls\n```"_s) } << QStringList { u"> ````\n> ```\n> ls\n> ```\n> ````"_s };
        // Action and deficiency are two paragraphs of one quote, joined by a bare ">" so that the
        // quote does not break between them.
        QTest::newRow("verification of an answer")
            << Messages { checked(u"Paris."_s, u"checked the atlas"_s, u"no source given"_s) }
            << QStringList { u"> **Verification**\n>\n> checked the atlas\n>\n> no source given"_s };
        QTest::newRow("verify pass") << Messages { ChatMessage(u"v"_s, MessageRole::Verify, { .text = u"All claims hold."_s }) }
                                     << QStringList { u"> **Verification**\n>\n> All claims hold."_s };
        QTest::newRow("an attached image is named, not embedded")
            << Messages { user(u"Look"_s, ImageAttachment(u"image/png"_s, u"iVBORw0KGgo="_s)) }
            << QStringList { u"*[Image attached]*"_s };
    }
    void markdownForm()
    {
        QFETCH(Messages, messages);
        QFETCH(QStringList, expected);
        // The parts are looked up by containment, so a row checks neither their order nor what
        // stands between them.
        const QString markdown = conversationMarkdown(u"Sums"_s, messages);
        for (const QString& part : expected)
            QVERIFY2(markdown.contains(part), qPrintable(u"missing «%1» in:\n%2"_s.arg(part, markdown)));
        // Runs for every row, but only the attached image row carries this data, so that is the
        // row where it can fail.
        QVERIFY(!markdown.contains(u"iVBORw0KGgo"_s));
    }

    // Rows list what the page must contain and what it must not. Where expected is empty, the row
    // rests on its absent parts and on the checks htmlForm makes for every page.
    void htmlForm_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");

        QTest::newRow("markup typed by the user is text")
            << u"Hi"_s << Messages { user(u"<script>alert(1)</script> & <b>bold</b>"_s) }
            << QStringList { u"&lt;script&gt;alert(1)&lt;/script&gt; &amp; &lt;b&gt;bold&lt;/b&gt;"_s } << QStringList { u"<b>"_s };
        // The address stays in the page as visible text. That does not trip kRemoteResource,
        // because after escaping &quot; stands between "src=" and "https:", and the pattern allows
        // only a real quote there.
        QTest::newRow("raw HTML in an answer is text")
            << u"Hi"_s << Messages { answer(u"<img src=\"https://evil.example/x.png\" onerror=\"alert(1)\"> <iframe src=x>"_s) }
            << QStringList { u"&lt;img src=&quot;https://evil.example/x.png&quot;"_s } << QStringList { u"<iframe"_s, u"<img src=\"https"_s };
        // Only the missing tag is checked; what the export writes in place of the image is left
        // open.
        QTest::newRow("a remote Markdown image is not fetched")
            << u"Hi"_s << Messages { answer(u"![tracker](https://evil.example/pixel.gif)"_s) } << QStringList {}
            << QStringList { u"<img"_s };
        // The words of the link survive as text while its address is dropped.
        QTest::newRow("a javascript link is not a link")
            << u"Hi"_s << Messages { answer(u"[click](javascript:alert(1))"_s) } << QStringList { u"click"_s } << QStringList { u"href=\"javascript"_s };
        QTest::newRow("a web link stays a link")
            << u"Hi"_s << Messages { answer(u"[Qt](https://www.qt.io/)"_s) } << QStringList { u"<a href=\"https://www.qt.io/\">Qt</a>"_s } << QStringList {};
        QTest::newRow("the title is escaped")
            << u"</title><script>x()</script>"_s << Messages { answer(u"ok"_s) }
            << QStringList { u"<title>&lt;/title&gt;&lt;script&gt;x()&lt;/script&gt;</title>"_s } << QStringList {};
        // The width and the vertical-align are given in em, so the formula scales with the text
        // around it and hangs below the baseline by its depth. Only the start of the numbers is
        // compared, as their digits depend on the typesetter. The label holds the TeX without
        // dollars, so the absent part with dollars does not clash with it.
        QTest::newRow("inline math becomes svg")
            << u"Math"_s << Messages { answer(u"Area $\\pi r^2$ here."_s) }
            << QStringList { u"<span class=\"math\" role=\"img\" aria-label=\"\\pi r^2\"><svg style=\"width:"_s, u"em;vertical-align:-0."_s } << QStringList { u"$\\pi r^2$"_s };
        // The TeX in the label is attribute text, so its "<" must be escaped there as well.
        QTest::newRow("display math becomes svg")
            << u"Math"_s << Messages { answer(u"$$\n\\frac{a}{b} < 1\n$$"_s) }
            << QStringList { u"<div class=\"math-display\" role=\"img\" aria-label=\"\\frac{a}{b} &lt; 1\"><svg"_s } << QStringList {};
        // A column marked "---" has no alignment of its own and is written as left, while "--:"
        // gives right. The formula in the cell uses the inline span, not the display block.
        QTest::newRow("math in a table cell becomes svg")
            << u"Math"_s << Messages { answer(u"| a | b |\n|---|--:|\n| $x^2$ | 2 |"_s) }
            << QStringList { u"<table"_s, u"<th style=\"text-align:left\">a</th>"_s, u"<td style=\"text-align:left\"><span class=\"math\""_s,
                   u"<td style=\"text-align:right\">2</td>"_s }
            << QStringList {};
        // Unescaped, the "</pre>" inside the string would close the code block early. The line
        // break before the closing fence is not part of the code.
        QTest::newRow("code keeps its language and is escaped")
            << u"Code"_s << Messages { answer(u"```python\nif a < b:\n    print(\"</pre>\")\n```"_s) }
            << QStringList { u"<pre><code class=\"language-python\">if a &lt; b:\n    print(&quot;&lt;/pre&gt;&quot;)</code></pre>"_s }
            << QStringList {};
        QTest::newRow("reasoning is folded")
            << u"R"_s << Messages { reasoning(u"Think <about> it"_s), answer(u"Done"_s) }
            << QStringList { u"<details><summary>Reasoning</summary>\n<p>Think &lt;about&gt; it</p>\n</details>"_s } << QStringList { u"<details open"_s };
        // The input is escaped twice, in this order: "<x>" with its quotes becomes \"<x>\" in
        // JSON, then \&quot;&lt;x&gt;\&quot; in HTML. The other order would put entities into the
        // JSON.
        QTest::newRow("a tool call is folded with its input")
            << u"T"_s << Messages { tool(u"web<search>"_s, { { u"query"_s, u"\"<x>\""_s } }, u"<result/>"_s) }
            << QStringList { u"<details><summary>Tool: web&lt;search&gt;</summary>"_s, u"&quot;query&quot;: &quot;\\&quot;&lt;x&gt;\\&quot;&quot;"_s,
                   u"<pre><code>&lt;result/&gt;</code></pre>"_s }
            << QStringList { u"<result/>"_s };
        // The expected part runs on to </section>, which pins the note as the last thing inside
        // the answer's own section.
        QTest::newRow("verification is folded in the answer")
            << u"V"_s << Messages { checked(u"Paris."_s, u"checked the atlas"_s, u"no <source>"_s) }
            << QStringList { u"<details><summary>Verification</summary>\n<p>checked the atlas</p>\n<p>no &lt;source&gt;</p>\n</details>\n</section>"_s }
            << QStringList {};
        // The image data after the comma is not compared. The absent part makes sure the chart's
        // JSON does not appear next to its picture.
        QTest::newRow("a chart drawn before is its last frame")
            << u"C"_s << Messages { answer(u"Here:\n"_s + kChart) } << QStringList { u"<figure class=\"chart\"><img alt=\"Chart\" src=\"data:image/png;base64,"_s }
            << QStringList { u"echarts_spec"_s };
        // Works on a copy, as kChart is const. The replacement is case-sensitive, so it changes
        // the visualId to "other" and leaves the title "Sales" alone; the hook then returns a null
        // image.
        QTest::newRow("a chart never drawn is a placeholder line")
            << u"C"_s << Messages { answer(QString(kChart).replace(u"sales"_s, u"other"_s)) }
            << QStringList { u"<p class=\"placeholder\">[Chart: not included in the export]</p>"_s } << QStringList { u"<figure"_s };
        QTest::newRow("an attached picture is embedded")
            << u"P"_s << Messages { user(u"Look"_s, ImageAttachment(u"image/png"_s, u"iVBORw0KGgo="_s)) }
            << QStringList { u"<img alt=\"Attached image\" src=\"data:image/png;base64,iVBORw0KGgo=\">"_s } << QStringList {};
        // The first attachment is refused for its type, the second for data that would close the
        // src attribute and add a handler. One placeholder would satisfy the expected part, so the
        // absent parts are what cover both messages.
        QTest::newRow("an attached SVG or odd data is not")
            << u"P"_s
            << Messages { user(u"a"_s, ImageAttachment(u"image/svg+xml"_s, u"PHN2Zz4="_s)),
                   user(u"b"_s, ImageAttachment(u"image/png"_s, u"\" onerror=\"alert(1)"_s)) }
            << QStringList { u"<p class=\"placeholder\">[Image attached]</p>"_s } << QStringList { u"data:image/svg"_s, u"onerror"_s };
    }
    void htmlForm()
    {
        QFETCH(QString, title);
        QFETCH(Messages, messages);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        const QString html = conversationHtml(title, messages, m_hooks);
        // The failure text starts at <main> to leave out the page's head. If there is no <main>,
        // indexOf gives -1 and mid(-1) returns the whole page.
        for (const QString& part : expected)
            QVERIFY2(html.contains(part), qPrintable(u"missing «%1» in:\n%2"_s.arg(part, html.mid(html.indexOf(u"<main>"_s)))));
        for (const QString& part : absent)
            QVERIFY2(!html.contains(part), qPrintable(u"unexpected «%1» in:\n%2"_s.arg(part, html.mid(html.indexOf(u"<main>"_s)))));
        // What every exported page promises.
        QVERIFY(html.startsWith(u"<!DOCTYPE html>"_s));
        // Tag names in HTML ignore case, so the search has to as well.
        QVERIFY2(!html.contains(u"<script"_s, Qt::CaseInsensitive), qPrintable(html));
        QVERIFY2(!kRemoteResource.match(html).hasMatch(), qPrintable(kRemoteResource.match(html).captured(0)));
        // In a content security policy default-src is the fallback for kinds of resource that have
        // no rule of their own, so with 'none' the browser loads only what the policy names.
        QVERIFY(html.contains(u"default-src 'none'"_s));
    }

    // When typesetting fails, the formula is written as its source, dollars included, and escaped
    // like other text. The chart hook is left unset, as the message has no chart.
    void failedMathStaysSource()
    {
        ConversationHtmlHooks hooks;
        hooks.typeset = [](const QString&, markdown::MathStyle) { return markdown::MathSvg::failure(u"Undefined control sequence"_s); };
        const QString html = conversationHtml(u"M"_s, { answer(u"See $a<b$."_s) }, hooks);
        QVERIFY2(html.contains(u"<p>See $a&lt;b$.</p>"_s), qPrintable(html));
        QVERIFY(!html.contains(u"<svg"_s));
    }

    void inertSvg_data()
    {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<bool>("inert");
        // References within the same SVG must be accepted: the formula draws its glyphs by
        // pointing at paths in its own defs.
        QTest::newRow("glyph references") << u"<svg viewBox=\"0 0 1 1\"><defs><path id=\"MJX-1\" d=\"M0 0\"/></defs><use xlink:href=\"#MJX-1\"/></svg>"_s << true;
        QTest::newRow("script") << u"<svg><script>alert(1)</script></svg>"_s << false;
        QTest::newRow("event attribute") << u"<svg onload=\"alert(1)\"></svg>"_s << false;
        // The address is local, just like the one accepted in the first row, so it is the link
        // element itself that is refused.
        QTest::newRow("link") << u"<svg><a href=\"#x\"><path/></a></svg>"_s << false;
        // The opposite case: use is an accepted element, but here its address leaves the document.
        QTest::newRow("remote reference") << u"<svg><use href=\"https://evil.example/s.svg#g\"/></svg>"_s << false;
        QTest::newRow("embedded page") << u"<svg><foreignObject><p>x</p></foreignObject></svg>"_s << false;
        QTest::newRow("not svg") << u"<p>x</p>"_s << false;
    }
    void inertSvg()
    {
        QFETCH(QString, svg);
        QFETCH(bool, inert);
        QCOMPARE(isInertSvg(svg), inert);
    }

    void typesetterSvgIsInert()
    {
        // What MathJax really gives must pass, or every formula would fall back to its source.
        const markdown::MathSvg result = m_typesetter.typesetBlocking(u"\\sum_{i=1}^n \\sqrt{x_i}"_s, markdown::MathStyle::Display);
        // The result is checked first, so a typesetter failure is reported with its own error
        // rather than as an SVG that is not inert.
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY2(isInertSvg(result.svg), qPrintable(result.svg.left(400)));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated .moc has to be included after
// it.
QTEST_MAIN(TestConversationExport)
#include "tst_conversation_export.moc"
