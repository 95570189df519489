/*
 * Turns a parsed node tree into the block model a view shows. renderBlock() chooses a block by tag
 * and hands code, tables and inline content to their own renderers, while quotes and list items
 * call back into it, so nesting in the tree becomes nesting in the blocks. A null block stands for
 * a node with nothing to show, and callers here drop it rather than store it. No state is kept
 * between calls.
 */
#include "markdown_renderer.h"

#include "bare_latex.h"
#include "markdown_parser.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

bool isHeadingTag(const QString& tag)
{
    return tag.size() == 2 && tag.at(0) == u'h' && tag.at(1) >= u'1' && tag.at(1) <= u'6';
}

bool isListItemBlockTag(const QString& tag)
{
    return tag == "p"_L1 || tag == "pre"_L1 || tag == "blockquote"_L1 || tag == "ul"_L1
        || tag == "ol"_L1 || tag == "li"_L1 || tag == "hr"_L1 || isHeadingTag(tag);
}

BlockPtr spansBlock(MarkdownBlock::Kind kind, InlineSpans spans, int level = 0)
{
    if (spans.isEmpty())
        return nullptr;
    auto block = std::make_shared<MarkdownBlock>();
    block->kind = kind;
    block->spans = std::move(spans);
    block->headingLevel = level;
    return block;
}

ListItem listItem(const MarkdownNode& li, QString marker)
{
    ListItem item { std::move(marker), {}, {} };
    // Turns true once the item has shown something, so a later paragraph becomes a block of its
    // own; an empty first paragraph leaves it false and the next one still joins the marker's
    // line.
    bool collected = false;
    for (const MarkdownNode& child : li.children) {
        if (!child.isText() && isListItemBlockTag(child.tag)) {
            if (child.tag == "p"_L1 && !collected) {
                // The first paragraph sits on the marker's line.
                item.spans += MarkdownInlineRenderer::inlineSpans(child.children);
            } else if (BlockPtr block = MarkdownRenderer::renderBlock(child)) {
                item.blocks.append(std::move(block));
            }
        } else {
            // Text and inline children without a paragraph around them join the spans, even when
            // they come after a nested block.
            item.spans += MarkdownInlineRenderer::inlineSpans({ child });
        }
        collected = !item.spans.isEmpty() || !item.blocks.isEmpty();
    }
    return item;
}

BlockPtr list(const MarkdownNode& node, bool ordered)
{
    auto block = std::make_shared<MarkdownBlock>();
    block->kind = MarkdownBlock::Kind::List;
    block->ordered = ordered;
    bool numeric = false;
    qint64 number = ordered ? node.attribute(u"start"_s).toLongLong(&numeric) : 0;
    // A missing or unreadable start falls back to 1, while a start of 0 is kept. With start 5,
    // three items get "5.", "6." and "7."; children other than li use up no number.
    if (!numeric)
        number = 1;
    for (const MarkdownNode& child : node.children) {
        if (!child.isElement(u"li"_s))
            continue;
        block->items.append(listItem(child, ordered ? QString::number(number++) + u'.' : u"•"_s));
    }
    return block;
}

} // namespace

BlockList MarkdownRenderer::renderBlocks(const QList<MarkdownNode>& nodes)
{
    BlockList blocks;
    for (const MarkdownNode& node : nodes) {
        if (BlockPtr block = renderBlock(node))
            blocks.append(std::move(block));
    }
    return blocks;
}

BlockPtr MarkdownRenderer::renderBlock(const MarkdownNode& node)
{
    if (node.isText())
        return spansBlock(MarkdownBlock::Kind::Paragraph, MarkdownInlineRenderer::inlineSpans({ node }));
    const QString& tag = node.tag;
    if (tag == "p"_L1) {
        // Only a formula alone in its paragraph becomes a display block; with anything beside it,
        // it goes through the inline renderer.
        if (node.children.size() == 1 && node.children.first().isElement(u"math-block"_s)) {
            auto block = std::make_shared<MarkdownBlock>();
            block->kind = MarkdownBlock::Kind::DisplayMath;
            block->mathSource = node.children.first().textContent();
            return block;
        }
        return spansBlock(MarkdownBlock::Kind::Paragraph, MarkdownInlineRenderer::inlineSpans(node.children));
    }
    if (tag == "pre"_L1)
        return MarkdownCodeRenderer::codeBlock(node);
    if (isHeadingTag(tag)) {
        return spansBlock(MarkdownBlock::Kind::Heading, MarkdownInlineRenderer::inlineSpans(node.children),
            tag.at(1).digitValue());
    }
    if (tag == "ul"_L1 || tag == "ol"_L1)
        return list(node, tag == "ol"_L1);
    if (tag == "blockquote"_L1) {
        auto block = std::make_shared<MarkdownBlock>();
        block->kind = MarkdownBlock::Kind::Quote;
        block->children = renderBlocks(node.children);
        return block;
    }
    if (tag == "table"_L1)
        return MarkdownTableRenderer::table(node);
    if (tag == "hr"_L1) {
        auto block = std::make_shared<MarkdownBlock>();
        block->kind = MarkdownBlock::Kind::Rule;
        return block;
    }
    // An unknown tag still shows its inline content as a paragraph instead of losing it.
    return spansBlock(MarkdownBlock::Kind::Paragraph, MarkdownInlineRenderer::inlineSpans(node.children));
}

BlockList renderMarkdown(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    return MarkdownRenderer::renderBlocks(parseMarkdown(wrapBareLatexBlocks(text)));
}

} // namespace orvane::markdown
