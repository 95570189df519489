#pragma once

#include "richtext/markdown/markdown_blocks.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace orvane::markdown {

/// One delegate of a Markdown view: a run of prose blocks drawn as one text document (so a
/// drag selects across them), or one block that draws and scrolls on its own.
struct ViewSegment {
    enum class Kind {
        Prose, ///< paragraphs, headings, lists, quotes and rules, in reading order
        Code, ///< one code block
        Table, ///< one table, at its natural width
        DisplayMath, ///< one display formula
        Visual, ///< one visual package fence: the interactive visual, or its error card
    };
    Kind kind = Kind::Prose;
    BlockList blocks;
};

/// Groups the top-level blocks of an answer into delegates: consecutive prose blocks join one
/// segment, every other block is a segment of its own. Past `maxSegments` segments every
/// further block joins prose (its document draws code, tables and formulas too), so that a
/// pathological answer of tens of thousands of code blocks costs documents, not delegates.
[[nodiscard]] QList<ViewSegment> segmentBlocks(const BlockList& blocks);

inline constexpr qsizetype maxSegments = 300;

/// "prose", "code", "table", "math" or "visual": the delegate QML picks.
[[nodiscard]] QString segmentKindName(ViewSegment::Kind kind);

/// The same blocks, pointer for pointer.
[[nodiscard]] bool sameBlocks(const BlockList& a, const BlockList& b);

/// A readable dump of segments and their blocks, for tests.
[[nodiscard]] QString dumpSegments(const QList<ViewSegment>& segments);

} // namespace orvane::markdown

Q_DECLARE_METATYPE(orvane::markdown::BlockList)
