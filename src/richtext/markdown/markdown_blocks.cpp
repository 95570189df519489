/*
 * Compares blocks by content and prints them as indented text. Both jobs recurse through the same
 * structure: list items and quotes hold further block lists, so sameContent comes back to itself
 * through sameItems, and dumpBlock comes back to dump. The printing functions append to one string
 * handed down by reference, and depth, in steps of two spaces, carries the nesting. Blocks are
 * read and never modified here.
 */
#include "markdown_blocks.h"

#include "richtext/visuals/visual_package_codec.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

// ListItem needs its own comparison because its blocks are shared pointers, and == on those would
// compare addresses. Marker and spans compare by value, blocks by content; order counts, so the
// same items in another order differ.
bool sameItems(const QList<ListItem>& a, const QList<ListItem>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].marker != b[i].marker || a[i].spans != b[i].spans || !sameContent(a[i].blocks, b[i].blocks))
            return false;
    }
    return true;
}

// Writes one token per span, then its style flags, then a space: bold italic text hi becomes
// "hi"/i/b. trimmed() drops the last separator; spaces inside a text span survive because quotes
// surround them.
QString dumpSpans(const InlineSpans& spans)
{
    QString out;
    for (const InlineSpan& span : spans) {
        switch (span.kind) {
        case InlineSpan::Kind::Text:
            out += u'"' + QString(span.text).replace(u'\n', u"\\n"_s) + u'"';
            break;
        case InlineSpan::Kind::Code:
            out += u"code`"_s + span.text + u'`';
            break;
        case InlineSpan::Kind::Math:
            out += u"math$"_s + span.text + u'$';
            break;
        case InlineSpan::Kind::LineBreak:
            out += u"br"_s;
            break;
        }
        if (span.italic)
            out += u"/i"_s;
        if (span.bold)
            out += u"/b"_s;
        if (span.struck)
            out += u"/s"_s;
        if (span.secondary)
            out += u"/muted"_s;
        if (span.link)
            out += u"/link="_s + span.link->toString();
        out += u' ';
    }
    return out.trimmed();
}

QString alignmentName(CellAlignment alignment)
{
    switch (alignment) {
    case CellAlignment::Left:
        return u"left"_s;
    case CellAlignment::Center:
        return u"center"_s;
    case CellAlignment::Right:
        return u"right"_s;
    }
    return {};
}

QString dumpCells(const QList<TableCell>& cells)
{
    QStringList parts;
    for (const TableCell& cell : cells)
        parts.append(alignmentName(cell.alignment) + u':' + dumpSpans(cell.spans));
    return u"| "_s + parts.join(u" | "_s) + u" |"_s;
}

QString dumpVisual(const visuals::VisualPackage& package)
{
    if (const auto* local = std::get_if<visuals::LocalVisualPackage>(&package))
        return u"local id=%1 height=%2 min=%3 max=%4"_s.arg(local->visualId).arg(local->estimatedHeight).arg(local->minHeight).arg(local->maxHeight);
    if (const auto* remote = std::get_if<visuals::RemoteVisualPackage>(&package))
        return u"remote id=%1 height=%2 url=%3"_s.arg(remote->visualId).arg(remote->estimatedHeight).arg(remote->url.toString());
    // With the local and remote cases gone, a chart is what remains. std::get throws if the
    // variant holds something else, so a new package type needs its own branch above.
    const auto& chart = std::get<visuals::EChartsVisualPackage>(package);
    return u"echarts id=%1 height=%2 option=%3"_s.arg(chart.visualId).arg(chart.estimatedHeight).arg(QString::fromUtf8(QJsonDocument(chart.option).toJson(QJsonDocument::Compact)));
}

void dump(const BlockList& blocks, int depth, QString& out);

// A Visual block must carry `visual` and a VisualError block `rejection`, since both optionals are
// dereferenced directly.
void dumpBlock(const MarkdownBlock& block, int depth, QString& out)
{
    const QString indent(depth * 2, u' ');
    out += indent;
    switch (block.kind) {
    case MarkdownBlock::Kind::Paragraph:
        out += u"paragraph "_s + dumpSpans(block.spans) + u'\n';
        return;
    case MarkdownBlock::Kind::Heading:
        out += u"heading%1 "_s.arg(block.headingLevel) + dumpSpans(block.spans) + u'\n';
        return;
    case MarkdownBlock::Kind::List:
        out += block.ordered ? u"ordered list\n"_s : u"bullet list\n"_s;
        for (const ListItem& item : block.items) {
            out += indent + u"  "_s + item.marker + u' ' + dumpSpans(item.spans) + u'\n';
            // The marker line sits one step in, so the item's further blocks go two steps in: for
            // a list at depth 0, markers are indented by 2 spaces and nested blocks by 4.
            dump(item.blocks, depth + 2, out);
        }
        return;
    case MarkdownBlock::Kind::Quote:
        out += u"quote\n"_s;
        dump(block.children, depth + 1, out);
        return;
    case MarkdownBlock::Kind::Rule:
        out += u"rule\n"_s;
        return;
    case MarkdownBlock::Kind::Table:
        out += u"table columns=%1 header=%2\n"_s.arg(block.columnCount).arg(block.showHeader ? u"shown"_s : u"hidden"_s);
        // Printed even when the header is hidden; the header= field above tells which.
        out += indent + u"  "_s + dumpCells(block.header) + u'\n';
        for (const auto& row : block.rows)
            out += indent + u"  "_s + dumpCells(row) + u'\n';
        return;
    case MarkdownBlock::Kind::Code:
        out += u"code lang=\""_s + block.language + u"\" "_s + QString(block.code).replace(u'\n', u"\\n"_s) + u'\n';
        return;
    case MarkdownBlock::Kind::DisplayMath:
        out += u"display-math "_s + QString(block.mathSource).replace(u'\n', u"\\n"_s) + u'\n';
        return;
    case MarkdownBlock::Kind::Visual:
        out += u"visual "_s + dumpVisual(*block.visual) + u'\n';
        return;
    case MarkdownBlock::Kind::VisualError:
        out += u"visual-error "_s + visuals::rejectionName(*block.rejection) + u'\n';
        return;
    }
}

void dump(const BlockList& blocks, int depth, QString& out)
{
    for (const BlockPtr& block : blocks)
        dumpBlock(*block, depth, out);
}

} // namespace

// Fields are compared whatever the kind, so those a kind does not use must keep their defaults for
// two blocks to match. A field added to MarkdownBlock has to be added here too, or blocks that
// differ in it alone count as equal.
bool sameContent(const MarkdownBlock& a, const MarkdownBlock& b)
{
    return a.kind == b.kind && a.spans == b.spans && a.headingLevel == b.headingLevel
        && a.ordered == b.ordered && sameItems(a.items, b.items) && sameContent(a.children, b.children)
        && a.columnCount == b.columnCount && a.showHeader == b.showHeader && a.header == b.header
        && a.rows == b.rows && a.language == b.language && a.code == b.code
        && a.mathSource == b.mathSource && a.visual == b.visual && a.rejection == b.rejection;
}

bool sameContent(const BlockList& a, const BlockList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The same object on both sides needs no deep walk, which makes comparing lists that share
        // kept blocks cheap. Distinct pointers are dereferenced, so entries must not be null.
        if (a[i] != b[i] && !sameContent(*a[i], *b[i]))
            return false;
    }
    return true;
}

QString dumpBlocks(const BlockList& blocks)
{
    QString out;
    dump(blocks, 0, out);
    return out;
}

} // namespace orvane::markdown
