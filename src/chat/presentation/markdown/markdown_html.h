#pragma once

#include "richtext/markdown/markdown_blocks.h"
#include "richtext/math/math_svg.h"

#include <QString>

#include <functional>

namespace orvane::markdown {

/// An answer as HTML for the clipboard, so that pasting into a mail or a document keeps its
/// headings, lists, tables and code. Formulas stay their TeX source ("$…$" inline, "$$…$$" on
/// their own), which every editor can paste and most can typeset again.
[[nodiscard]] QString blocksToHtml(const BlockList& blocks);

/// The same for a whole Markdown text.
[[nodiscard]] QString markdownToHtml(const QString& markdown);

/// What a caller puts in place of the parts plain HTML has no form for. A hook that is unset
/// or gives an empty text leaves the clipboard form: TeX source for formulas, the fence as
/// code for visuals.
struct HtmlHooks {
    /// Markup for one formula (already safe to insert as it stands).
    std::function<QString(const QString& tex, MathStyle style)> math;
    /// Markup for one visual block (`Visual` or `VisualError`).
    std::function<QString(const MarkdownBlock& block)> visual;
};

/// The blocks as HTML elements, without the document around them.
[[nodiscard]] QString blocksToHtmlBody(const BlockList& blocks, const HtmlHooks& hooks = {});

} // namespace orvane::markdown
