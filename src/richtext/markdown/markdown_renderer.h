#pragma once

#include "markdown_blocks.h"
#include "markdown_node.h"

namespace orvane::markdown {

/// Decides what an answer shows: walks the parsed node tree into blocks and inline spans. How
/// they look (sizes, colours, spacing) is the view's business.
class MarkdownRenderer {
public:
    /// The blocks of the nodes, skipping nodes that show nothing.
    [[nodiscard]] static BlockList renderBlocks(const QList<MarkdownNode>& nodes);
    /// One block, or null when the node shows nothing.
    [[nodiscard]] static BlockPtr renderBlock(const MarkdownNode& node);
};

class MarkdownInlineRenderer {
public:
    [[nodiscard]] static InlineSpans inlineSpans(const QList<MarkdownNode>& nodes);
};

class MarkdownTableRenderer {
public:
    /// Null when the table has no cells at all.
    [[nodiscard]] static BlockPtr table(const MarkdownNode& table);
};

class MarkdownCodeRenderer {
public:
    /// A code block, display math, a visual package or its rejection.
    [[nodiscard]] static BlockPtr codeBlock(const MarkdownNode& pre);
};

/// The whole pipeline for one answer: bare-LaTeX wrapping, parsing, rendering. Text that is
/// empty after trimming shows nothing.
[[nodiscard]] BlockList renderMarkdown(const QString& text);

} // namespace orvane::markdown
