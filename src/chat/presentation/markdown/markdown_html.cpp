/*
 * Walks parsed Markdown blocks and writes them as HTML. appendBlock writes one block and reaches
 * the contents of lists and quotes through appendBlocks, with depth counting the levels, while
 * spansToHtml does the text inside a line. Hooks may supply markup for formulas and visuals; it
 * goes into the output unescaped, and an empty result falls back to the escaped source.
 * blocksToHtml and markdownToHtml pass no hooks of their own and wrap the body in a full document.
 */
#include "markdown_html.h"

#include "richtext/markdown/markdown_renderer.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

// Nesting is already cut by the parser; this keeps the walk bounded whatever the model holds.
constexpr int maxDepth = 64;

QString spansToHtml(const InlineSpans& spans, const HtmlHooks& hooks)
{
    QString out;
    for (const InlineSpan& span : spans) {
        QString piece;
        switch (span.kind) {
        case InlineSpan::Kind::Text:
            piece = span.text.toHtmlEscaped();
            break;
        case InlineSpan::Kind::Code:
            piece = u"<code>"_s + span.text.toHtmlEscaped() + u"</code>"_s;
            break;
        case InlineSpan::Kind::Math:
            // The hook's markup is inserted as it is, so it has to be valid inside a line of text.
            // With no hook or an empty answer, the formula `x<y` comes out as `$x&lt;y$`.
            if (hooks.math)
                piece = hooks.math(span.text, MathStyle::Text);
            if (piece.isEmpty())
                piece = (u'$' + span.text + u'$').toHtmlEscaped();
            break;
        case InlineSpan::Kind::LineBreak:
            out += u"<br>"_s;
            // A break carries no text, so it skips the style and link wrapping below.
            continue;
        }
        // Each wrapper goes around the previous one, which keeps the tags properly nested: a bold,
        // italic, linked x gives a link around `<strong><em>x</em></strong>`.
        if (span.struck)
            piece = u"<del>"_s + piece + u"</del>"_s;
        if (span.italic)
            piece = u"<em>"_s + piece + u"</em>"_s;
        if (span.bold)
            piece = u"<strong>"_s + piece + u"</strong>"_s;
        // Encoding the address is not enough inside an attribute: an `&` between query parameters
        // must still become `&amp;`, which the HTML escaping does.
        if (span.link)
            piece = u"<a href=\""_s + span.link->toString(QUrl::FullyEncoded).toHtmlEscaped() + u"\">"_s + piece + u"</a>"_s;
        out += piece;
    }
    return out;
}

QString alignStyle(CellAlignment alignment)
{
    switch (alignment) {
    case CellAlignment::Left:
        return u"left"_s;
    case CellAlignment::Center:
        return u"center"_s;
    case CellAlignment::Right:
        return u"right"_s;
    }
    // Reached only for a value outside the enumeration, since each named alignment returns above.
    return u"left"_s;
}

QString cellsToHtml(const QList<TableCell>& cells, const QString& tag, const HtmlHooks& hooks)
{
    QString out = u"<tr>"_s;
    // Only the tag templates go through arg; the cell content is joined on afterwards, so a `%1`
    // typed in a cell is not taken for a placeholder.
    for (const TableCell& cell : cells)
        out += u"<%1 style=\"text-align:%2\">"_s.arg(tag, alignStyle(cell.alignment)) + spansToHtml(cell.spans, hooks) + u"</%1>"_s.arg(tag);
    return out + u"</tr>"_s;
}

// Declared ahead because appendBlock and appendBlocks call each other.
void appendBlocks(const BlockList& blocks, int depth, const HtmlHooks& hooks, QString& out);

void appendBlock(const MarkdownBlock& block, int depth, const HtmlHooks& hooks, QString& out)
{
    // Top-level blocks have depth 0, so depth 64 is still written and anything deeper is left out
    // without a trace in the output.
    if (depth > maxDepth)
        return;
    switch (block.kind) {
    case MarkdownBlock::Kind::Paragraph:
        out += u"<p>"_s + spansToHtml(block.spans, hooks) + u"</p>\n"_s;
        return;
    case MarkdownBlock::Kind::Heading: {
        // HTML has heading elements for levels 1 to 6 only, so a 0 becomes h1 and a 7 becomes h6.
        const int level = std::clamp(block.headingLevel, 1, 6);
        out += u"<h%1>"_s.arg(level) + spansToHtml(block.spans, hooks) + u"</h%1>\n"_s.arg(level);
        return;
    }
    case MarkdownBlock::Kind::List: {
        QString open = block.ordered ? u"<ol>"_s : u"<ul>"_s;
        if (block.ordered && !block.items.isEmpty()) {
            // The last character of the marker is its delimiter: `3.` gives 3 and so `<ol
            // start="3">`, while a list starting at 1 keeps the plain tag. The marker must not be
            // empty, and one that is no number counts as 0.
            const qint64 start = QStringView(block.items.first().marker).chopped(1).toLongLong();
            if (start != 1)
                open = u"<ol start=\"%1\">"_s.arg(start);
        }
        out += open + u'\n';
        for (const ListItem& item : block.items) {
            out += u"<li>"_s + spansToHtml(item.spans, hooks);
            // Nested blocks are written before the item is closed, so that an inner list belongs
            // to its item.
            appendBlocks(item.blocks, depth + 1, hooks, out);
            out += u"</li>\n"_s;
        }
        out += block.ordered ? u"</ol>\n"_s : u"</ul>\n"_s;
        return;
    }
    case MarkdownBlock::Kind::Quote:
        out += u"<blockquote>\n"_s;
        appendBlocks(block.children, depth + 1, hooks, out);
        out += u"</blockquote>\n"_s;
        return;
    case MarkdownBlock::Kind::Rule:
        out += u"<hr>\n"_s;
        return;
    case MarkdownBlock::Kind::Table:
        out += u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"6\">\n"_s;
        if (block.showHeader)
            out += u"<thead>"_s + cellsToHtml(block.header, u"th"_s, hooks) + u"</thead>\n"_s;
        out += u"<tbody>\n"_s;
        for (const auto& row : block.rows)
            out += cellsToHtml(row, u"td"_s, hooks) + u'\n';
        out += u"</tbody></table>\n"_s;
        return;
    case MarkdownBlock::Kind::Visual:
    case MarkdownBlock::Kind::VisualError:
        // Without a hook, or when it returns nothing, control falls through to the code case and
        // the block appears as its source text.
        if (hooks.visual) {
            const QString markup = hooks.visual(block);
            if (!markup.isEmpty()) {
                out += markup + u'\n';
                return;
            }
        }
        [[fallthrough]];
    case MarkdownBlock::Kind::Code: {
        // The language is trimmed first, so one made only of spaces gets no class attribute.
        const QString language = block.language.trimmed();
        out += language.isEmpty() ? u"<pre><code>"_s : u"<pre><code class=\"language-%1\">"_s.arg(language.toHtmlEscaped());
        out += block.code.toHtmlEscaped() + u"</code></pre>\n"_s;
        return;
    }
    case MarkdownBlock::Kind::DisplayMath:
        // An empty answer from the hook is treated like a missing hook: the formula is written as
        // its TeX source between double dollar signs, in a paragraph.
        if (hooks.math) {
            const QString markup = hooks.math(block.mathSource, MathStyle::Display);
            if (!markup.isEmpty()) {
                out += markup + u'\n';
                return;
            }
        }
        out += u"<p>"_s + (u"$$"_s + block.mathSource + u"$$"_s).toHtmlEscaped() + u"</p>\n"_s;
        return;
    }
}

void appendBlocks(const BlockList& blocks, int depth, const HtmlHooks& hooks, QString& out)
{
    for (const BlockPtr& block : blocks)
        appendBlock(*block, depth, hooks, out);
}

} // namespace

// Returns the blocks without html or body tags, so that a caller can place them in a page of its
// own.
QString blocksToHtmlBody(const BlockList& blocks, const HtmlHooks& hooks)
{
    QString body;
    appendBlocks(blocks, 0, hooks, body);
    return body;
}

QString blocksToHtml(const BlockList& blocks)
{
    return u"<html><head><meta charset=\"utf-8\"></head><body>\n"_s + blocksToHtmlBody(blocks) + u"</body></html>"_s;
}

QString markdownToHtml(const QString& markdown)
{
    return blocksToHtml(renderMarkdown(markdown));
}

} // namespace orvane::markdown
