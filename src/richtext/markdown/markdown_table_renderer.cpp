/*
 * Builds a table block from a table node in two passes: first it collects header and body cells
 * from the sections, then it widens shorter rows to the longest one, so that a view can index any
 * row up to columnCount. Cell content comes from the inline renderer, and alignment is read cell
 * by cell.
 */
#include "markdown_renderer.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

CellAlignment alignmentOf(const MarkdownNode& cell)
{
    // A style attribute hides align altogether: a style that names neither right nor center gives
    // Left, whatever align says.
    const QString source = cell.hasAttribute(u"style"_s) ? cell.attribute(u"style"_s) : cell.attribute(u"align"_s);
    const QString lower = source.toLower();
    if (lower.contains(u"right"_s))
        return CellAlignment::Right;
    if (lower.contains(u"center"_s))
        return CellAlignment::Center;
    return CellAlignment::Left;
}

QList<TableCell> extractCells(const MarkdownNode& row)
{
    QList<TableCell> cells;
    for (const MarkdownNode& cell : row.children) {
        if (cell.isElement(u"th"_s) || cell.isElement(u"td"_s))
            cells.append(TableCell { MarkdownInlineRenderer::inlineSpans(cell.children), alignmentOf(cell) });
    }
    return cells;
}

bool hasContent(const TableCell& cell)
{
    return std::any_of(cell.spans.begin(), cell.spans.end(), [](const InlineSpan& span) {
        return span.kind != InlineSpan::Kind::Text || !span.text.isEmpty();
    });
}

} // namespace

BlockPtr MarkdownTableRenderer::table(const MarkdownNode& table)
{
    QList<TableCell> header;
    QList<QList<TableCell>> rows;
    for (const MarkdownNode& section : table.children) {
        if (section.isElement(u"thead"_s)) {
            for (const MarkdownNode& row : section.children) {
                if (row.isElement(u"tr"_s))
                    header += extractCells(row);
            }
        } else if (section.isElement(u"tbody"_s)) {
            for (const MarkdownNode& row : section.children) {
                if (row.isElement(u"tr"_s))
                    rows.append(extractCells(row));
            }
        } else if (section.isElement(u"tr"_s)) {
            // Rows outside a section: the first one with cells becomes the header if none was
            // found before.
            if (header.isEmpty())
                header = extractCells(section);
            else
                rows.append(extractCells(section));
        }
    }
    if (header.isEmpty() && rows.isEmpty())
        return nullptr;
    qsizetype columns = header.size();
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    // Rows can exist without holding a single cell.
    if (columns == 0)
        return nullptr;
    // With two header cells and a row of three, columns is 3 and the header gains an empty cell;
    // nothing is cut, since columns is the maximum.
    header.resize(columns);
    for (auto& row : rows)
        row.resize(columns);

    auto block = std::make_shared<MarkdownBlock>();
    block->kind = MarkdownBlock::Kind::Table;
    block->columnCount = int(columns);
    block->showHeader = std::any_of(header.begin(), header.end(), hasContent);
    block->header = std::move(header);
    block->rows = std::move(rows);
    return block;
}

} // namespace orvane::markdown
