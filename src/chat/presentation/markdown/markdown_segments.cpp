/*
 * Folds the top-level blocks of an answer into the segments a view draws one by one, and gives
 * segments a name and a dump, and block lists a comparison. Segments hold the same block pointers
 * as the input list, so grouping copies no block content.
 */
#include "markdown_segments.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

ViewSegment::Kind segmentKindOf(const MarkdownBlock& block)
{
    switch (block.kind) {
    case MarkdownBlock::Kind::Paragraph:
    case MarkdownBlock::Kind::Heading:
    case MarkdownBlock::Kind::List:
    case MarkdownBlock::Kind::Quote:
    case MarkdownBlock::Kind::Rule:
        return ViewSegment::Kind::Prose;
    case MarkdownBlock::Kind::Table:
        return ViewSegment::Kind::Table;
    case MarkdownBlock::Kind::DisplayMath:
        return ViewSegment::Kind::DisplayMath;
    case MarkdownBlock::Kind::Code:
        return ViewSegment::Kind::Code;
    case MarkdownBlock::Kind::Visual:
    case MarkdownBlock::Kind::VisualError:
        return ViewSegment::Kind::Visual;
    }
    // The switch has no default label, so a compiler can warn about a block kind that lacks a
    // case; a value matching none becomes prose.
    return ViewSegment::Kind::Prose;
}

} // namespace

QList<ViewSegment> segmentBlocks(const BlockList& blocks)
{
    QList<ViewSegment> segments;
    for (const BlockPtr& block : blocks) {
        // With 300 segments present, a code block counts as prose: it opens at most segment 301,
        // which then takes all later blocks.
        const ViewSegment::Kind kind = segments.size() >= maxSegments ? ViewSegment::Kind::Prose : segmentKindOf(*block);
        // Only neighbours merge, which keeps reading order: paragraph, list, table, paragraph
        // gives prose with two blocks, a table, then prose with one.
        if (kind == ViewSegment::Kind::Prose && !segments.isEmpty() && segments.last().kind == kind)
            segments.last().blocks.append(block);
        else
            segments.append(ViewSegment { kind, { block } });
    }
    return segments;
}

QString segmentKindName(ViewSegment::Kind kind)
{
    switch (kind) {
    case ViewSegment::Kind::Prose:
        return u"prose"_s;
    case ViewSegment::Kind::Code:
        return u"code"_s;
    case ViewSegment::Kind::Table:
        return u"table"_s;
    case ViewSegment::Kind::DisplayMath:
        return u"math"_s;
    case ViewSegment::Kind::Visual:
        return u"visual"_s;
    }
    return {};
}

bool sameBlocks(const BlockList& a, const BlockList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

QString dumpSegments(const QList<ViewSegment>& segments)
{
    QString out;
    for (const ViewSegment& segment : segments)
        out += u"[%1]\n"_s.arg(segmentKindName(segment.kind)) + dumpBlocks(segment.blocks);
    return out;
}

} // namespace orvane::markdown
