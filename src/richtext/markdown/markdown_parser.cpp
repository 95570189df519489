/*
 * Parses Markdown with cmark-gfm and copies the result into MarkdownNode trees that do not depend
 * on the library's memory. The text passes through protectMathDelimiters before cmark sees it, so
 * text read back from the cmark tree goes through restoreMathDelimiters, mostly by way of
 * literalOf. parseMarkdownBlocks does the work and hands each top-level block to TreeWalker, which
 * recurses down to maxNodeDepth and flattens what lies deeper. The other two entry points build on
 * it: one keeps just the nodes, the other parses text as the continuation of a line.
 */
#include "markdown_parser.h"

#include "cmark_math_extension.h"
#include "math_delimiters.h"
#include "math_syntax.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

// Borrowed pointers: cmark's registry owns the extensions, so nothing here frees them.
struct GfmExtensions {
    cmark_syntax_extension* table = nullptr;
    cmark_syntax_extension* strikethrough = nullptr;
    cmark_syntax_extension* autolink = nullptr;
};

const GfmExtensions& gfmExtensions()
{
    // Registration has to come before the lookups, which find nothing in an empty registry. A
    // function-local static is initialised once, even when several threads arrive together.
    static const GfmExtensions extensions = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return GfmExtensions { cmark_find_syntax_extension("table"),
            cmark_find_syntax_extension("strikethrough"), cmark_find_syntax_extension("autolink") };
    }();
    return extensions;
}

// Callers pass Text for parsed text and Literal for code and raw HTML, so that the restoring step
// knows which kind it is given. A null literal reads as an empty string.
QString literalOf(cmark_node* node, DelimiterContext context)
{
    const char* literal = cmark_node_get_literal(node);
    return restoreMathDelimiters(QString::fromUtf8(literal ? literal : ""), context);
}

QString utf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

/// The plain text of a subtree, walked without recursion: used for alt texts and for
/// structures nested too deep to keep.
QString flattenedText(cmark_node* root)
{
    QString out;
    cmark_iter* iter = cmark_iter_new(root);
    cmark_event_type event;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        // Containers are reported on entry and again on exit; acting on entry alone keeps a node
        // from being handled twice.
        if (event != CMARK_EVENT_ENTER)
            continue;
        cmark_node* node = cmark_iter_get_node(iter);
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
            out += literalOf(node, DelimiterContext::Text);
            break;
        case CMARK_NODE_CODE:
        case CMARK_NODE_CODE_BLOCK:
        case CMARK_NODE_HTML_INLINE:
        case CMARK_NODE_HTML_BLOCK:
            out += literalOf(node, DelimiterContext::Literal);
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            out += u'\n';
            break;
        // Containers add nothing themselves, as their text arrives with later events. No separator
        // is put between blocks either, so two paragraphs run together.
        default:
            break;
        }
    }
    // Frees the iterator alone; the nodes still belong to the document.
    cmark_iter_free(iter);
    return out;
}

// Used wherever a text node may be added, so "a", a soft break and "b" end up as one node "a\nb".
// Elements are never merged.
void appendNode(QList<MarkdownNode>& siblings, MarkdownNode node)
{
    // The parser splits text runs at every character a syntax might start with; one run of
    // text is one node for the renderer.
    if (node.isText() && !siblings.isEmpty() && siblings.last().isText()) {
        siblings.last().text += node.text;
        return;
    }
    siblings.append(std::move(node));
}

// Converts cmark nodes recursively: convert handles one node and calls children for what is inside
// it, one level deeper. It has no fields; results travel through return values and the `out` list.
class TreeWalker {
public:
    QList<MarkdownNode> children(cmark_node* parent, int depth)
    {
        QList<MarkdownNode> out;
        for (cmark_node* child = cmark_node_first_child(parent); child;
             child = cmark_node_next(child)) {
            convert(child, depth, out);
        }
        return out;
    }

    /// One top-level block with the line it starts on; blocks are never merged.
    ParsedBlock topLevel(cmark_node* block)
    {
        QList<MarkdownNode> converted;
        // A fresh list for each block, so appendNode finds no earlier sibling to merge its text
        // into.
        convert(block, 0, converted);
        const cmark_node_type type = cmark_node_get_type(block);
        // Extension node types are registered at run time and are no enum constants, so a table is
        // recognised by its type name.
        const bool closes = type == CMARK_NODE_PARAGRAPH || type == CMARK_NODE_HEADING
            || type == CMARK_NODE_THEMATIC_BREAK || type == CMARK_NODE_BLOCK_QUOTE
            || QLatin1StringView(cmark_node_get_type_string(block)) == "table"_L1;
        ParsedBlock::Shape shape = ParsedBlock::Shape::Other;
        int fenceLength = 0;
        int fenceOffset = 0;
        char fenceCharacter = 0;
        if (type == CMARK_NODE_PARAGRAPH)
            shape = ParsedBlock::Shape::Paragraph;
        else if (type == CMARK_NODE_HEADING)
            shape = ParsedBlock::Shape::Heading;
        else if (type == CMARK_NODE_LIST)
            shape = ParsedBlock::Shape::List;
        else if (type == CMARK_NODE_CODE_BLOCK && cmark_node_get_fenced(block, &fenceLength, &fenceOffset, &fenceCharacter))
            shape = ParsedBlock::Shape::FencedCode;
        cmark_node* lastItem = type == CMARK_NODE_LIST ? cmark_node_last_child(block) : nullptr;
        // value(0) gives an empty node instead of failing when the conversion produced nothing.
        // The last field is 0 for anything but a list with items, which cannot be mistaken for a
        // line, as cmark counts lines from 1.
        return { converted.value(0), cmark_node_get_start_line(block), cmark_node_get_end_line(block), closes, shape,
            lastItem ? cmark_node_get_start_line(lastItem) : 0 };
    }

private:
    void convert(cmark_node* node, int depth, QList<MarkdownNode>& out)
    {
        // Bounds the recursion, and with it the stack: a subtree at the limit becomes one text
        // node through the iterative walk, keeping its text and losing its structure.
        if (depth >= maxNodeDepth) {
            appendNode(out, MarkdownNode::textNode(flattenedText(node)));
            return;
        }
        // Converts the children when called, so just the branches that keep children use it;
        // leaves such as `hr` call MarkdownNode::element directly.
        const auto element = [&](const QString& tag) {
            MarkdownNode result = MarkdownNode::element(tag);
            result.children = children(node, depth + 1);
            return result;
        };
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
            appendNode(out, MarkdownNode::textNode(literalOf(node, DelimiterContext::Text)));
            return;
        case CMARK_NODE_SOFTBREAK:
            // A soft break is a newline inside the text run, whereas a hard break below is a `br`
            // element that splits the run.
            appendNode(out, MarkdownNode::textNode(u"\n"_s));
            return;
        case CMARK_NODE_LINEBREAK:
            out.append(MarkdownNode::element(u"br"_s));
            return;
        case CMARK_NODE_HTML_INLINE:
            convertInlineHtml(node, out);
            return;
        case CMARK_NODE_HTML_BLOCK:
            // Raw HTML is never interpreted: it shows as the text it is.
            appendNode(out, MarkdownNode::textNode(literalOf(node, DelimiterContext::Literal)));
            return;
        case CMARK_NODE_CODE: {
            MarkdownNode code = MarkdownNode::element(u"code"_s);
            code.children.append(MarkdownNode::textNode(literalOf(node, DelimiterContext::Literal)));
            out.append(std::move(code));
            return;
        }
        case CMARK_NODE_CODE_BLOCK:
            out.append(codeBlock(node));
            return;
        case CMARK_NODE_PARAGRAPH:
            out.append(element(u"p"_s));
            return;
        case CMARK_NODE_HEADING:
            out.append(element(u"h"_s + QString::number(cmark_node_get_heading_level(node))));
            return;
        case CMARK_NODE_BLOCK_QUOTE:
            out.append(element(u"blockquote"_s));
            return;
        case CMARK_NODE_THEMATIC_BREAK:
            out.append(MarkdownNode::element(u"hr"_s));
            return;
        case CMARK_NODE_LIST: {
            const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
            MarkdownNode list = element(ordered ? u"ol"_s : u"ul"_s);
            // The first number is kept because a list may start elsewhere than at 1: one that
            // opens with "3." gets start="3".
            if (ordered)
                list.attributes.append({ u"start"_s, QString::number(cmark_node_get_list_start(node)) });
            out.append(std::move(list));
            return;
        }
        case CMARK_NODE_ITEM:
            out.append(element(u"li"_s));
            return;
        case CMARK_NODE_EMPH:
            out.append(element(u"em"_s));
            return;
        case CMARK_NODE_STRONG:
            out.append(element(u"strong"_s));
            return;
        case CMARK_NODE_LINK: {
            MarkdownNode link = element(u"a"_s);
            // The target was part of the text given to protectMathDelimiters, so it is restored
            // like other text.
            link.attributes.append({ u"href"_s, restoreMathDelimiters(utf8(cmark_node_get_url(node)), DelimiterContext::Text) });
            const QString title = utf8(cmark_node_get_title(node));
            if (!title.isEmpty())
                link.attributes.append({ u"title"_s, title });
            out.append(std::move(link));
            return;
        }
        case CMARK_NODE_IMAGE: {
            MarkdownNode image = MarkdownNode::element(u"img"_s);
            image.attributes.append({ u"src"_s, utf8(cmark_node_get_url(node)) });
            // An image's description can hold markup of its own, and an attribute needs a plain
            // string: a description of a and an emphasised b yields "a b". The element itself gets
            // no children.
            image.attributes.append({ u"alt"_s, flattenedText(node) });
            out.append(std::move(image));
            return;
        }
        default:
            convertExtensionNode(node, depth, out);
            return;
        }
    }

    // Math nodes arrive with the same cmark type as raw inline HTML, so mathNodeKind has to tell
    // them apart before the literal is treated as HTML text.
    void convertInlineHtml(cmark_node* node, QList<MarkdownNode>& out)
    {
        switch (mathNodeKind(node)) {
        case MathNodeKind::Inline:
        case MathNodeKind::Block: {
            MarkdownNode math = MarkdownNode::element(
                mathNodeKind(node) == MathNodeKind::Inline ? u"math-inline"_s : u"math-block"_s);
            // Read with utf8 and not literalOf: the literal of a math node is already its LaTeX
            // source.
            math.children.append(MarkdownNode::textNode(utf8(cmark_node_get_literal(node))));
            out.append(std::move(math));
            return;
        }
        case MathNodeKind::None:
            appendNode(out, MarkdownNode::textNode(literalOf(node, DelimiterContext::Literal)));
            return;
        }
    }

    // Builds a `pre` around a `code` with one text child, the shape the code renderer looks for.
    // Without an info string, as for indented code, there is no class attribute and the renderer
    // finds no language.
    MarkdownNode codeBlock(cmark_node* node)
    {
        MarkdownNode code = MarkdownNode::element(u"code"_s);
        const QString info = restoreMathDelimiters(utf8(cmark_node_get_fence_info(node)), DelimiterContext::Text).trimmed();
        if (!info.isEmpty()) {
            // Just the first word names the language: the info "cpp numbered" gives the class
            // "language-cpp".
            const QString language = info.section(u' ', 0, 0, QString::SectionSkipEmpty);
            code.attributes.append({ u"class"_s, u"language-"_s + language });
        }
        code.children.append(MarkdownNode::textNode(literalOf(node, DelimiterContext::Literal)));
        MarkdownNode pre = MarkdownNode::element(u"pre"_s);
        pre.children.append(std::move(code));
        return pre;
    }

    // Handles the types that have no case label in convert, by name. Table cells are not met here,
    // since table walks its rows and cells itself.
    void convertExtensionNode(cmark_node* node, int depth, QList<MarkdownNode>& out)
    {
        const QLatin1StringView type(cmark_node_get_type_string(node));
        if (type == "strikethrough"_L1) {
            MarkdownNode del = MarkdownNode::element(u"del"_s);
            del.children = children(node, depth + 1);
            out.append(std::move(del));
        } else if (type == "table"_L1) {
            out.append(table(node, depth));
        } else {
            // Anything else the parser may produce is shown through its children.
            for (MarkdownNode& child : children(node, depth + 1))
                appendNode(out, std::move(child));
        }
    }

    // Splits cmark's flat list of rows into `thead` and `tbody`, with `th` cells in header rows
    // and `td` cells in the others.
    MarkdownNode table(cmark_node* node, int depth)
    {
        const int columns = cmark_gfm_extensions_get_table_columns(node);
        const uint8_t* alignments = cmark_gfm_extensions_get_table_alignments(node);
        MarkdownNode table = MarkdownNode::element(u"table"_s);
        MarkdownNode head = MarkdownNode::element(u"thead"_s);
        MarkdownNode body = MarkdownNode::element(u"tbody"_s);
        for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
            const bool header = cmark_gfm_extensions_get_table_row_is_header(row);
            MarkdownNode tr = MarkdownNode::element(u"tr"_s);
            int column = 0;
            for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell), ++column) {
                MarkdownNode td = MarkdownNode::element(header ? u"th"_s : u"td"_s);
                // Falls back to 0, which sets no align attribute, when there is no alignment array
                // or the row has more cells than columns; the bound keeps the index inside the
                // array.
                const uint8_t alignment = alignments && column < columns ? alignments[column] : 0;
                if (alignment == 'l')
                    td.attributes.append({ u"align"_s, u"left"_s });
                else if (alignment == 'c')
                    td.attributes.append({ u"align"_s, u"center"_s });
                else if (alignment == 'r')
                    td.attributes.append({ u"align"_s, u"right"_s });
                // The wrapping elements count towards the depth as well, so nesting inside cells
                // still runs into maxNodeDepth.
                td.children = children(cell, depth + 3);
                tr.children.append(std::move(td));
            }
            (header ? head : body).children.append(std::move(tr));
        }
        // Empty sections are left out, so a table with a header row alone has no `tbody`.
        if (!head.children.isEmpty())
            table.children.append(std::move(head));
        if (!body.children.isEmpty())
            table.children.append(std::move(body));
        return table;
    }
};

// Memory from cmark has to go back through cmark's own functions, not delete. Freeing the document
// node releases the whole tree below it.
struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

} // namespace

QList<ParsedBlock> parseMarkdownBlocks(const QString& text)
{
    // Finishing a parse resets the parser with its extensions attached, ready for the next
    // text; streaming parses many short texts, so one parser per thread serves them all.
    thread_local const std::unique_ptr<cmark_parser, ParserDeleter> parser = [] {
        const GfmExtensions& gfm = gfmExtensions();
        std::unique_ptr<cmark_parser, ParserDeleter> created(cmark_parser_new(CMARK_OPT_DEFAULT));
        // Ours first: its characters are not claimed by the others, and the order is the one
        // the math syntaxes are tried in.
        cmark_parser_attach_syntax_extension(created.get(), mathSyntaxExtension());
        cmark_parser_attach_syntax_extension(created.get(), gfm.table);
        cmark_parser_attach_syntax_extension(created.get(), gfm.strikethrough);
        cmark_parser_attach_syntax_extension(created.get(), gfm.autolink);
        return created;
    }();

    // The buffer must be UTF-8 and its size is counted in bytes, not characters: "é" is one QChar
    // but two bytes.
    const QByteArray bytes = protectMathDelimiters(text).toUtf8();
    // Reset on both sides of the parse, so that nothing the math search remembers about one text
    // is applied to the next. cmark parses inline content while finishing, so the second reset has
    // to come after that call.
    resetMathSearchMemo();
    cmark_parser_feed(parser.get(), bytes.constData(), size_t(bytes.size()));
    // The tree lives until this function returns; the blocks returned hold their own QString
    // copies and outlast it.
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
    resetMathSearchMemo();
    QList<ParsedBlock> blocks;
    TreeWalker walker;
    for (cmark_node* block = cmark_node_first_child(document.get()); block;
         block = cmark_node_next(block)) {
        blocks.append(walker.topLevel(block));
    }
    return blocks;
}

// Parses text as if it followed a word on the same line. An emphasised b becomes "x " and an `em`;
// the prefix is cut, the emptied text node dropped, and the `em` alone is returned.
std::optional<QList<MarkdownNode>> parseInlineAfterSpace(const QString& text)
{
    // A word and a space in front make the text the rest of a paragraph's line, whatever it
    // starts with ("# ", "- ", "> " and the like begin no block there), and give its first
    // character the whitespace before it that delimiters and autolinks look at.
    QList<ParsedBlock> blocks = parseMarkdownBlocks(u"x "_s + text);
    // Fails when the text does not stay one paragraph: a blank line can start a second block, and
    // a line of dashes below turns the paragraph into a heading.
    if (blocks.size() != 1 || !blocks.first().node.isElement(u"p"_s))
        return std::nullopt;
    QList<MarkdownNode> children = std::move(blocks.first().node.children);
    // The prefix must come back intact before it can be cut. Empty input fails here, because cmark
    // strips the space at the paragraph's end and leaves "x".
    if (children.isEmpty() || !children.first().isText() || !children.first().text.startsWith(u"x "_s))
        return std::nullopt;
    children.first().text.remove(0, 2);
    if (children.first().text.isEmpty())
        children.removeFirst();
    return children;
}

// Drops the line numbers and shapes, for callers that want just the tree.
QList<MarkdownNode> parseMarkdown(const QString& text)
{
    QList<MarkdownNode> nodes;
    for (ParsedBlock& block : parseMarkdownBlocks(text))
        nodes.append(std::move(block.node));
    return nodes;
}

} // namespace orvane::markdown
