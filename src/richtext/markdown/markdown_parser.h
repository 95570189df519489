#pragma once

#include "markdown_node.h"

#include <optional>

namespace orvane::markdown {

/// Parses GitHub-flavoured Markdown (tables, strikethrough, autolinks) with the four math
/// syntaxes into our node tree. Any text is accepted; structures nested deeper than
/// `maxNodeDepth` are kept as their plain text so that no walk of the tree can run away.
[[nodiscard]] QList<MarkdownNode> parseMarkdown(const QString& text);

inline constexpr int maxNodeDepth = 48;

/// A top-level block of a parse and the (1-based) line of the text it starts on.
struct ParsedBlock {
    MarkdownNode node;
    int startLine = 0; ///< 0 when the parser does not know it
    int endLine = 0; ///< 0 when the parser does not know it
    /// A paragraph, heading, rule, table or block quote: no line after a blank line can
    /// belong to it any more.
    bool endsAtBlankLine = false;
    /// What text appended at its end can do to it without a parse (see StreamingMarkdown).
    enum class Shape {
        Other,
        Paragraph,
        Heading,
        List,
        FencedCode
    };
    Shape shape = Shape::Other;
    /// For a list, the line its last item starts on; 0 otherwise.
    int lastItemLine = 0;
};
/// The same parse, keeping the top-level blocks apart with their start lines, for re-parsing
/// a growing text from the start of its last block.
[[nodiscard]] QList<ParsedBlock> parseMarkdownBlocks(const QString& text);

/// The inline content of a paragraph line's words that follow whitespace: the nodes a
/// paragraph holds for `text` when a space comes before it. `text` holds no line break; none
/// when it does not parse as one paragraph.
[[nodiscard]] std::optional<QList<MarkdownNode>> parseInlineAfterSpace(const QString& text);

} // namespace orvane::markdown
