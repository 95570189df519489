#pragma once

#include "richtext/markdown/markdown_blocks.h"

#include <QString>

namespace orvane::markdown {

/// An answer as HTML for the clipboard, so that pasting into a mail or a document keeps its
/// headings, lists, tables and code. Formulas stay their TeX source ("$…$" inline, "$$…$$" on
/// their own), which every editor can paste and most can typeset again.
[[nodiscard]] QString blocksToHtml(const BlockList& blocks);

/// The same for a whole Markdown text.
[[nodiscard]] QString markdownToHtml(const QString& markdown);

} // namespace orvane::markdown
