#pragma once

#include "richtext/visuals/visual_package.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace orvane::markdown {

/// One run of inline content with the styles it inherits from its enclosing elements.
struct InlineSpan {
    enum class Kind {
        Text, ///< `text` in the paragraph's style plus the flags below
        Code, ///< an inline code chip holding `text`
        Math, ///< inline math: `text` is the LaTeX source, typeset in text style
        LineBreak, ///< a hard line break
    };
    Kind kind = Kind::Text;
    QString text;
    bool italic = false;
    bool bold = false;
    bool struck = false;
    /// Muted text colour: the alt text that stands in for an image.
    bool secondary = false;
    /// Set on text inside a link with a safe target; code and math inside links are inert.
    std::optional<QUrl> link;

    friend bool operator==(const InlineSpan&, const InlineSpan&) = default;
};
using InlineSpans = QList<InlineSpan>;

enum class CellAlignment {
    Left,
    Center,
    Right
};

struct TableCell {
    InlineSpans spans;
    CellAlignment alignment = CellAlignment::Left;

    friend bool operator==(const TableCell&, const TableCell&) = default;
};

struct MarkdownBlock;
/// Blocks are immutable once built and shared: a block kept across re-parses is the same
/// object, so a view bound to it does not rebuild.
using BlockPtr = std::shared_ptr<const MarkdownBlock>;
using BlockList = QList<BlockPtr>;

struct ListItem {
    QString marker; ///< "3." or "•"
    InlineSpans spans; ///< the first paragraph and loose inline content, on the marker's line
    BlockList blocks; ///< further blocks, below the inline content
};

/// One block of a rendered answer; the chat screen draws one per delegate.
struct MarkdownBlock {
    enum class Kind {
        Paragraph, ///< `spans`
        Heading, ///< `headingLevel` 1–6, `spans`
        List, ///< `ordered`, `items`
        Quote, ///< `children`
        Rule,
        Table, ///< `columnCount`, `header` (shown when `showHeader`), `rows`; all padded
        Code, ///< `language` as written ("" when none), `code`
        DisplayMath, ///< `mathSource`
        Visual, ///< `visual`: an accepted visual package; `language` and `code` its fence
        VisualError, ///< `rejection`: a refused visual package, shown as an error card; `language` and `code` its fence
    };
    Kind kind = Kind::Paragraph;
    InlineSpans spans;
    int headingLevel = 0;
    bool ordered = false;
    QList<ListItem> items;
    BlockList children;
    int columnCount = 0;
    bool showHeader = false;
    QList<TableCell> header;
    QList<QList<TableCell>> rows;
    QString language;
    QString code;
    QString mathSource;
    std::optional<visuals::VisualPackage> visual;
    std::optional<visuals::VisualPackageRejection> rejection;
};

/// Deep equality of content (children compared by value, not identity).
[[nodiscard]] bool sameContent(const MarkdownBlock& a, const MarkdownBlock& b);
[[nodiscard]] bool sameContent(const BlockList& a, const BlockList& b);

/// A readable dump of blocks, for tests, benchmarks and debugging.
[[nodiscard]] QString dumpBlocks(const BlockList& blocks);

} // namespace orvane::markdown
