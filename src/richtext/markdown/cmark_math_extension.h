#pragma once

struct cmark_syntax_extension;
struct cmark_node;

namespace orvane::markdown {

/// The parser extension that turns the four math syntaxes into nodes. It is created once and
/// attached to every parser; it keeps no per-parser state.
[[nodiscard]] cmark_syntax_extension* mathSyntaxExtension();

enum class MathNodeKind {
    None,
    Inline,
    Block
};
/// Whether a parsed node is one of our math nodes (its literal is the LaTeX source).
[[nodiscard]] MathNodeKind mathNodeKind(cmark_node* node);

} // namespace orvane::markdown
