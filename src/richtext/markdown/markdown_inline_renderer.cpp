/*
 * Flattens nested inline nodes into a list of styled spans in document order. appendSpans and
 * appendSpan call each other down the tree, passing along the styles gathered so far and appending
 * to one shared list; text, code, math, line breaks and images end the descent.
 */
#include "markdown_renderer.h"
#include "safe_markdown_uri.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

struct SpanStyle {
    bool italic = false;
    bool bold = false;
    bool struck = false;
    std::optional<QUrl> link;
};

void appendSpans(const QList<MarkdownNode>& nodes, const SpanStyle& style, InlineSpans& out);

void appendText(QString text, const SpanStyle& style, bool secondary, InlineSpans& out)
{
    InlineSpan span;
    span.text = std::move(text);
    span.italic = style.italic;
    span.bold = style.bold;
    span.struck = style.struck;
    span.secondary = secondary;
    span.link = style.link;
    out.append(std::move(span));
}

void appendSpan(const MarkdownNode& node, const SpanStyle& style, InlineSpans& out)
{
    if (node.isText()) {
        appendText(node.text, style, false, out);
        return;
    }
    const QString& tag = node.tag;
    // A copy, so a style reaches this element's descendants and not its siblings: for an em around
    // a, a strong b and c, the spans a and c come out italic, and b italic and bold.
    SpanStyle inner = style;
    if (tag == "em"_L1) {
        inner.italic = true;
    } else if (tag == "strong"_L1) {
        inner.bold = true;
    } else if (tag == "del"_L1) {
        inner.struck = true;
    } else if (tag == "code"_L1) {
        // Built without `style`, so bold or italic around code is not recorded on its span.
        out.append(InlineSpan { InlineSpan::Kind::Code, node.textContent(), false, false, false, false, {} });
        return;
    } else if (tag == "a"_L1) {
        // Without a safe target the link's content is ordinary text.
        if (std::optional<QUrl> target = safeMarkdownUri(node.attribute(u"href"_s)))
            inner.link = std::move(target);
    } else if (tag == "br"_L1) {
        out.append(InlineSpan { InlineSpan::Kind::LineBreak, {}, false, false, false, false, {} });
        return;
    } else if (tag == "math-inline"_L1 || tag == "math-block"_L1) {
        // Both math tags become the same inline kind, so a math-block met among inline nodes stays
        // within the run of spans.
        out.append(InlineSpan { InlineSpan::Kind::Math, node.textContent(), false, false, false, false, {} });
        return;
    } else if (tag == "img"_L1) {
        // Images are never loaded; their alt text stands in for them.
        const QString alt = node.attribute(u"alt"_s);
        if (!alt.isEmpty())
            appendText(alt, style, true, out);
        return;
    }
    // Reached by the style tags, by links and by unknown tags, which add no span themselves and
    // let their children through with the gathered style.
    appendSpans(node.children, inner, out);
}

void appendSpans(const QList<MarkdownNode>& nodes, const SpanStyle& style, InlineSpans& out)
{
    for (const MarkdownNode& node : nodes)
        appendSpan(node, style, out);
}

} // namespace

InlineSpans MarkdownInlineRenderer::inlineSpans(const QList<MarkdownNode>& nodes)
{
    InlineSpans spans;
    appendSpans(nodes, SpanStyle {}, spans);
    return spans;
}

} // namespace orvane::markdown
