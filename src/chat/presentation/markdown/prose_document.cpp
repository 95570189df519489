/*
 * Writes Markdown blocks into the text document of a Qt Quick text item in small slices, and works
 * out where quote bars and rules are to be drawn over it. flatten() turns the block tree into a
 * flat list of paragraphs, step() inserts them at the document's end, and m_starts remembers where
 * each top-level block began. New blocks, new styles and newly typeset formulas all lead to
 * rewriteFrom(), which cuts the document back to the first affected block and queues the rest
 * again. Single-shot timers merge bursts of changes, and let the plain text and the decorations
 * follow the writing.
 */
#include "prose_document.h"

#include "math_images.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

// The parser already cuts nesting far below this; the walk stays bounded whatever it holds.
constexpr int maxDepth = 64;
constexpr qreal markerWidth = 22;
constexpr qreal blockGap = 6;
constexpr qreal quoteIndent = 15;
constexpr qreal quoteBarWidth = 3;
constexpr qreal ruleThickness = 1;
// Paragraphs and milliseconds of insertion per edit of the document.
constexpr int maxParasPerEdit = 64;
constexpr int editBudgetMs = 3;

// Block properties the decorations are drawn from.
constexpr int quoteBarsProperty = QTextFormat::UserProperty + 1;
constexpr int ruleProperty = QTextFormat::UserProperty + 2;

// Levels from 4 on keep the body size; baseFormat() still sets them in bold.
qreal headingScale(int level)
{
    switch (level) {
    case 1:
        return 1.5;
    case 2:
        return 1.3;
    case 3:
        return 1.15;
    default:
        return 1.0;
    }
}

// Keeps the text within one block: insertText() starts a new block at a newline, so code of three
// lines would become three blocks, each with its own top margin. The pair "\r\n" is replaced first
// so that it gives a single break.
QString lineSeparated(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

} // namespace

ProseDocument::ProseDocument(QObject* parent)
    : QObject(parent)
{
    m_rewrite.setSingleShot(true);
    m_rewrite.setInterval(0);
    connect(&m_rewrite, &QTimer::timeout, this, [this] {
        // Cleared before the rewrite, because rewriteFrom() ends by asking complete(), which takes
        // a value of 0 or more as a rewrite still due.
        const qsizetype from = m_rewriteFrom;
        m_rewriteFrom = -1;
        if (from >= 0)
            rewriteFrom(from);
    });
    m_plainTextTimer.setSingleShot(true);
    // Each start() begins the 300 ms anew, so the walk over the whole document waits for a pause
    // between changes.
    m_plainTextTimer.setInterval(300);
    connect(&m_plainTextTimer, &QTimer::timeout, this, [this] {
        QTextDocument* doc = textDocument();
        // The last character of a document is its final block separator, which a cursor cannot
        // pass, hence the 1 subtracted.
        const QString text = doc ? plainTextOf(doc, 0, doc->characterCount() - 1) : QString();
        if (text != m_plainText) {
            m_plainText = text;
            Q_EMIT plainTextChanged();
        }
    });
    connect(&MarkdownMath::instance(), &MarkdownMath::typeset, this, &ProseDocument::formulaTypeset);
    m_decorationTimer.setSingleShot(true);
    m_decorationTimer.setInterval(0);
    connect(&m_decorationTimer, &QTimer::timeout, this, &ProseDocument::updateDecorations);
}

ProseDocument::~ProseDocument()
{
    // rewriteFrom() gave the scheduler a bare pointer to this object, so it has to be withdrawn
    // before the object goes.
    BuildScheduler::instance().cancel(this);
}

void ProseDocument::componentComplete()
{
    // Until this flag is set the setters only store their values, so the initial bindings cause
    // one write instead of one per property. The provider is registered before writing starts,
    // since insertMath() asks the document for images that it serves.
    m_completed = true;
    MarkdownMath::ensureProvider(qmlEngine(this));
    rewriteFrom(0);
}

QTextDocument* ProseDocument::textDocument() const
{
    return m_quickDocument ? m_quickDocument->textDocument() : nullptr;
}

void ProseDocument::setDocument(QQuickTextDocument* document)
{
    if (document == m_quickDocument)
        return;
    m_quickDocument = document;
    if (QTextDocument* doc = textDocument()) {
        // Otherwise every slice and every cut would be recorded on the undo stack.
        doc->setUndoRedoEnabled(false);
        // Laying out moves what the decorations follow; they are placed again afterwards.
        connect(doc->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] {
            // The first condition matters when the last quote or rule has gone: decorations still
            // on show need one more pass to be cleared.
            if (!m_decorations.isEmpty() || m_hasDecorations)
                m_decorationTimer.start();
        });
    }
    // With no starts recorded, rewriteFrom(0) removes nothing, so the new document is expected to
    // be empty. Its one empty block is taken over by the first paragraph.
    m_starts.clear();
    m_atEmptyBlock = true;
    Q_EMIT documentChanged();
    if (m_completed)
        rewriteFrom(0);
}

void ProseDocument::setBlocks(const QVariant& blocks)
{
    setBlockList(blocks.value<BlockList>());
}

void ProseDocument::setBlockList(const BlockList& blocks)
{
    // Blocks are compared by pointer. With A, B, C written and A, B, D, E arriving, `common` is 2,
    // so A and B stay in place and only D and E are inserted.
    qsizetype common = 0;
    while (common < blocks.size() && common < m_blocks.size() && blocks[common] == m_blocks[common])
        ++common;
    // Both sizes have to match: a new list that is merely shorter also ends the loop at its own
    // size, but its surplus text must still be cut off.
    if (common == blocks.size() && common == m_blocks.size())
        return;
    // Paragraphs point into their blocks. Those before `common` are held by the new list as well,
    // so their paragraphs stay usable; rewriteFrom() drops the others.
    m_blocks = blocks;
    Q_EMIT blocksChanged();
    if (m_completed)
        rewriteFrom(common);
}

// An equal value returns early because styleUpdated() has the whole document written again.
#define ORVANE_STYLE_SETTER(setter, member, type) \
    void ProseDocument::setter(const type& value) \
    {                                             \
        if (member == value)                      \
            return;                               \
        member = value;                           \
        styleUpdated();                           \
    }
ORVANE_STYLE_SETTER(setFont, m_font, QFont)
ORVANE_STYLE_SETTER(setMonoFamily, m_monoFamily, QString)
ORVANE_STYLE_SETTER(setTextColor, m_textColor, QColor)
ORVANE_STYLE_SETTER(setMutedColor, m_mutedColor, QColor)
ORVANE_STYLE_SETTER(setLinkColor, m_linkColor, QColor)
ORVANE_STYLE_SETTER(setErrorColor, m_errorColor, QColor)
ORVANE_STYLE_SETTER(setCodeBackground, m_codeBackground, QColor)
ORVANE_STYLE_SETTER(setRuleColor, m_ruleColor, QColor)
#undef ORVANE_STYLE_SETTER

void ProseDocument::styleUpdated()
{
    Q_EMIT styleChanged();
    if (!m_completed)
        return;
    // A theme switch sets several colours at once: write the document again once.
    m_rewriteFrom = 0;
    m_rewrite.start();
}

// A waiting formula keeps the document incomplete even when all paragraphs are in, because its
// arrival rewrites part of the text. An m_rewriteFrom of -1 means that no rewrite is due.
bool ProseDocument::complete() const
{
    return m_next >= m_paras.size() && m_pendingMath.isEmpty() && m_rewriteFrom < 0;
}

// Cuts the text, the starts, the paragraphs and the waiting formulas back to top-level block
// `index`, then flattens and queues everything from there. The index is clamped because a delayed
// rewrite may find a list that has become shorter in the meantime. A block without a start has not
// been written yet, so there is no text to remove for it.
void ProseDocument::rewriteFrom(qsizetype index)
{
    QTextDocument* doc = textDocument();
    if (!doc)
        return;
    index = std::min(index, m_blocks.size());
    // Take out what was written of the blocks from `index` on.
    if (index < m_starts.size()) {
        QTextCursor cursor(doc);
        // A start is the cursor position before the block went in. If the first block is "Hello",
        // the second starts at 5, and cutting there also takes the separator between the two.
        cursor.setPosition(m_starts[index].position);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // Goes back together with the text: after a table the cut leaves an empty block, which the
        // next paragraph has to fill instead of opening another.
        m_atEmptyBlock = m_starts[index].atEmptyBlock;
        if (index == 0) {
            // Nothing of the old formats may stay on the one block left.
            cursor.setBlockFormat(QTextBlockFormat());
            cursor.setBlockCharFormat(QTextCharFormat());
        }
        m_starts.resize(index);
    }
    // Paragraphs are in ascending order of topIndex, so those to keep form a prefix.
    qsizetype keep = 0;
    while (keep < m_paras.size() && m_paras[keep].topIndex < index)
        ++keep;
    m_paras.resize(keep);
    // If writing had not yet got as far as `keep`, m_next stays put and the kept paragraphs still
    // to be written are not skipped.
    m_next = std::min(m_next, keep);
    // Formulas from `index` on register again when their paragraphs are inserted. One that is also
    // used earlier is stored under the earlier block and goes on waiting.
    for (auto it = m_pendingMath.begin(); it != m_pendingMath.end();) {
        if (it.value() >= index)
            it = m_pendingMath.erase(it);
        else
            ++it;
    }
    for (qsizetype i = index; i < m_blocks.size(); ++i)
        flatten(*m_blocks[i], i, 0, false, 0, i == 0 ? 0 : blockGap);
    // Known once per rewrite, so that laying out a document without quotes or rules costs nothing.
    m_hasDecorations = std::any_of(m_paras.cbegin(), m_paras.cend(),
        [](const Para& para) { return para.kind == Para::Kind::Rule || !para.quoteBars.isEmpty(); });
    BuildScheduler::instance().schedule(this);
    // Covers the case where nothing is left to insert, and turns `complete` false at once when new
    // paragraphs have been queued.
    finishIfDone();
}

// Appends the paragraphs of a block depth first, which is reading order. `indent` is the left edge
// in pixels, `gap` the space above the first paragraph, and `muted` is set for everything inside a
// quote. Each paragraph keeps `topIndex`, so a rewrite can tell which top-level block it came
// from. Content nested deeper than maxDepth is left out.
void ProseDocument::flatten(const MarkdownBlock& block, qsizetype topIndex, qreal indent, bool muted, int depth, qreal gap)
{
    if (depth > maxDepth)
        return;
    Para para;
    para.topIndex = topIndex;
    para.indent = indent;
    para.top = gap;
    para.muted = muted;
    para.block = &block;
    para.quoteBars = m_quoteStack;
    switch (block.kind) {
    case MarkdownBlock::Kind::Paragraph:
        para.spans = &block.spans;
        m_paras.append(para);
        return;
    case MarkdownBlock::Kind::Heading:
        para.spans = &block.spans;
        para.heading = block.headingLevel;
        para.top = gap + 4;
        m_paras.append(para);
        return;
    case MarkdownBlock::Kind::List: {
        // The first item takes the gap of the list itself; later ones follow at 4 px.
        qreal itemGap = gap;
        for (const ListItem& item : block.items) {
            Para line = para;
            line.top = itemGap;
            line.marker = item.marker;
            line.spans = &item.spans;
            m_paras.append(line);
            // Child blocks move in by one marker column and so line up with the text of a marked
            // item: in a list at indent 0 both start at 22.
            for (const BlockPtr& child : item.blocks)
                flatten(*child, topIndex, indent + markerWidth, muted, depth + 1, 4);
            itemGap = 4;
        }
        return;
    }
    case MarkdownBlock::Kind::Quote: {
        qreal childGap = gap;
        // On the stack only while the children are flattened, so each paragraph copies the left
        // edges of all quotes around it. In a quote within a quote at indent 0 these are 0 and 15,
        // and the text stands at 30.
        m_quoteStack.append(indent);
        for (const BlockPtr& child : block.children) {
            flatten(*child, topIndex, indent + quoteIndent, true, depth + 1, childGap);
            childGap = blockGap;
        }
        m_quoteStack.removeLast();
        return;
    }
    case MarkdownBlock::Kind::Rule:
        para.kind = Para::Kind::Rule;
        para.top = gap + 4;
        m_paras.append(para);
        return;
    case MarkdownBlock::Kind::Table:
        para.kind = Para::Kind::Table;
        m_paras.append(para);
        return;
    case MarkdownBlock::Kind::DisplayMath:
        para.kind = Para::Kind::Math;
        m_paras.append(para);
        return;
    // A text document cannot host an interactive visual, so both visual kinds show their `code`
    // text as a code block does.
    case MarkdownBlock::Kind::Code:
    case MarkdownBlock::Kind::Visual:
    case MarkdownBlock::Kind::VisualError:
        para.kind = Para::Kind::Code;
        m_paras.append(para);
        return;
    }
}

// Inserts one slice and returns whether paragraphs remain. Without a document it writes nothing
// and returns false; setDocument() queues the writing again.
bool ProseDocument::step()
{
    QTextDocument* doc = textDocument();
    if (!doc || m_next >= m_paras.size()) {
        finishIfDone();
        return false;
    }
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    // Several paragraphs go in as one edit: the text item counts the lines of the whole
    // document after every edit, so writing a long answer a paragraph per edit would take
    // time growing with the square of its length. The edit ends after a few paragraphs or
    // milliseconds, so the layout it triggers stays a small part of one slice.
    QElapsedTimer clock;
    clock.start();
    cursor.beginEditBlock();
    int written = 0;
    // One paragraph goes in whatever the clock says, so each call makes progress. Time is checked
    // only between paragraphs, so a single large table can take longer than the budget.
    do {
        const Para& para = m_paras[m_next];
        // A top-level block can give no paragraph, as an empty list does. The loop then records
        // the same start for it as for the next block, which keeps m_starts indexed by block.
        while (m_starts.size() <= para.topIndex)
            m_starts.append(Start { cursor.position(), m_atEmptyBlock });
        insertPara(cursor, para);
        ++m_next;
        ++written;
    } while (m_next < m_paras.size() && written < maxParasPerEdit && clock.elapsed() < editBudgetMs);
    cursor.endEditBlock();
    if (m_next >= m_paras.size()) {
        finishIfDone();
        return false;
    }
    return true;
}

// Walks the text blocks from top to bottom with a stack of open bars, outermost first. Each block
// keeps the bars it shares with the one before, closes the rest and opens its own. Blocks with the
// bars [0], [0, 15] and [0] give one bar along all three and a second one beside the middle block.
void ProseDocument::updateDecorations()
{
    QTextDocument* doc = textDocument();
    QVariantList decorations;
    if (doc && m_hasDecorations) {
        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        const qreal margin = doc->documentMargin();
        // textWidth() is -1 while no wrapping width is set; the width of the laid-out text is used
        // then.
        const qreal textWidth = doc->textWidth() > 0 ? doc->textWidth() : layout->documentSize().width();
        // Open quote bars: their left edge, and the top and bottom of the blocks they run along.
        struct Run {
            qreal x;
            qreal top;
            qreal bottom;
        };
        QList<Run> runs;
        const auto closeRunsFrom = [&](qsizetype from) {
            for (qsizetype i = from; i < runs.size(); ++i) {
                const Run& run = runs[i];
                decorations.append(QVariantMap { { u"kind"_s, u"quote"_s },
                    { u"x"_s, margin + run.x + 2 },
                    { u"y"_s, run.top },
                    { u"width"_s, quoteBarWidth },
                    { u"height"_s, run.bottom - run.top } });
            }
            runs.resize(from);
        };
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            const QRectF rect = layout->blockBoundingRect(block);
            const QVariantList bars = format.property(quoteBarsProperty).toList();
            qsizetype same = 0;
            // qFuzzyCompare() does not work against 0, which is the indent of an outermost quote,
            // so 1 is added on both sides.
            while (same < runs.size() && same < bars.size() && qFuzzyCompare(runs[same].x + 1, bars[same].toReal() + 1))
                ++same;
            closeRunsFrom(same);
            for (qsizetype i = 0; i < runs.size(); ++i)
                runs[i].bottom = rect.bottom();
            for (qsizetype i = same; i < bars.size(); ++i)
                runs.append(Run { bars[i].toReal(), rect.top() + format.topMargin(), rect.bottom() });
            // A block that is not laid out has no line on which the rule could be centred.
            if (format.boolProperty(ruleProperty) && block.layout() && block.layout()->lineCount() > 0) {
                const QTextLine line = block.layout()->lineAt(0);
                const QPointF at = block.layout()->position();
                decorations.append(QVariantMap { { u"kind"_s, u"rule"_s },
                    { u"x"_s, margin + format.leftMargin() },
                    { u"y"_s, at.y() + line.y() + (line.height() - ruleThickness) / 2 },
                    { u"width"_s, std::max<qreal>(0, textWidth - 2 * margin - format.leftMargin()) },
                    { u"height"_s, ruleThickness } });
            }
        }
        // Quotes that reach the end of the document have no following block to close them.
        closeRunsFrom(0);
    }
    // Layout updates that move nothing end here without notifying the view.
    if (decorations != m_decorations) {
        m_decorations = decorations;
        Q_EMIT decorationsChanged();
    }
}

void ProseDocument::finishIfDone()
{
    const bool done = complete();
    // Started on every call that finds the document complete, not just when `complete` changes:
    // cutting off the last blocks alters the text while the flag stays true.
    if (done)
        m_plainTextTimer.start();
    if (done != m_wasComplete) {
        m_wasComplete = done;
        Q_EMIT completeChanged();
    }
}

QTextCharFormat ProseDocument::baseFormat(const Para& para) const
{
    QTextCharFormat format;
    QFont font = m_font;
    if (para.heading > 0) {
        // A font set in points has no pixel size, so 14 stands in. A level 2 heading at 14 px gets
        // 18.2, rounded to 18.
        const int size = font.pixelSize() > 0 ? font.pixelSize() : 14;
        font.setPixelSize(qRound(size * headingScale(para.heading)));
        font.setWeight(para.heading <= 2 ? QFont::ExtraBold : QFont::Bold);
    }
    format.setFont(font);
    format.setForeground(para.muted ? m_mutedColor : m_textColor);
    return format;
}

void ProseDocument::insertPara(QTextCursor& cursor, const Para& para)
{
    QTextBlockFormat blockFormat;
    blockFormat.setTopMargin(para.top);
    blockFormat.setLeftMargin(para.indent);
    const QTextCharFormat base = baseFormat(para);
    if (para.kind == Para::Kind::Text && !para.marker.isEmpty()) {
        // A hanging marker: the item's lines start one marker column in, its first line
        // starts at the marker, which a tab separates from the text.
        blockFormat.setLeftMargin(para.indent + markerWidth);
        blockFormat.setTextIndent(-markerWidth);
        blockFormat.setTabPositions({ QTextOption::Tab(markerWidth, QTextOption::LeftTab) });
    }
    if (para.kind == Para::Kind::Code) {
        blockFormat.setBackground(m_codeBackground);
        blockFormat.setNonBreakableLines(true);
        blockFormat.setLeftMargin(para.indent + 4);
    }
    if (para.kind == Para::Kind::Math)
        blockFormat.setAlignment(Qt::AlignHCenter);
    if (para.kind == Para::Kind::Rule) {
        // An empty line of its own; the rule itself is drawn over it as a decoration.
        blockFormat.setLineHeight(9, QTextBlockFormat::FixedHeight);
        blockFormat.setProperty(ruleProperty, true);
    }
    if (!para.quoteBars.isEmpty()) {
        QVariantList bars;
        for (const qreal x : para.quoteBars)
            bars.append(x);
        blockFormat.setProperty(quoteBarsProperty, bars);
    }
    if (para.heading > 0)
        blockFormat.setBottomMargin(2);

    // The empty block that a new document or a table leaves is formatted in place; inserting
    // another would show a blank line above the paragraph.
    if (m_atEmptyBlock) {
        cursor.setBlockFormat(blockFormat);
        cursor.setBlockCharFormat(base);
        m_atEmptyBlock = false;
    } else {
        cursor.insertBlock(blockFormat, base);
    }

    switch (para.kind) {
    case Para::Kind::Text:
        if (!para.marker.isEmpty()) {
            QTextCharFormat marker = base;
            marker.setForeground(m_mutedColor);
            cursor.insertText(para.marker, marker);
            cursor.insertText(u"\t"_s, base);
        }
        if (para.spans)
            insertSpans(cursor, *para.spans, base, para.topIndex);
        return;
    case Para::Kind::Code: {
        QTextCharFormat mono = base;
        QFont font = m_font;
        font.setFamilies({ m_monoFamily, u"monospace"_s });
        // 14 px gives 12.88, rounded to 13. The lower bound of 1 is there because setPixelSize()
        // accepts only sizes above 0.
        font.setPixelSize(qMax(1, qRound((m_font.pixelSize() > 0 ? m_font.pixelSize() : 14) * 0.92)));
        mono.setFont(font);
        QString code = para.block->code;
        cursor.insertText(lineSeparated(code), mono);
        return;
    }
    case Para::Kind::Math:
        insertMath(cursor, para.block->mathSource, MathStyle::Display, base, para.topIndex);
        return;
    case Para::Kind::Table:
        insertTable(cursor, *para.block, base, para.topIndex);
        return;
    case Para::Kind::Rule:
        return;
    }
}

void ProseDocument::insertSpans(QTextCursor& cursor, const InlineSpans& spans, const QTextCharFormat& base, qsizetype topIndex)
{
    for (const InlineSpan& span : spans) {
        switch (span.kind) {
        case InlineSpan::Kind::Text: {
            QTextCharFormat format = base;
            if (span.bold)
                format.setFontWeight(QFont::Bold);
            if (span.italic)
                format.setFontItalic(true);
            if (span.struck)
                format.setFontStrikeOut(true);
            if (span.secondary)
                format.setForeground(m_mutedColor);
            // Applied after the secondary colour, so a link in secondary text still has the link
            // colour.
            if (span.link) {
                format.setAnchor(true);
                format.setAnchorHref(span.link->toString(QUrl::FullyEncoded));
                format.setForeground(m_linkColor);
                format.setFontUnderline(true);
                format.setUnderlineColor(m_linkColor);
            }
            cursor.insertText(lineSeparated(span.text), format);
            break;
        }
        case InlineSpan::Kind::Code: {
            QTextCharFormat format = base;
            // Built on m_font rather than the base font, so code inside a heading keeps the body's
            // size and weight.
            QFont font = m_font;
            font.setFamilies({ m_monoFamily, u"monospace"_s });
            font.setPixelSize(qMax(1, qRound((m_font.pixelSize() > 0 ? m_font.pixelSize() : 14) * 0.92)));
            format.setFont(font);
            format.setBackground(m_codeBackground);
            // Thin spaces pad the chip on both sides.
            cursor.insertText(QString(QChar(0x2009)) + span.text + QChar(0x2009), format);
            break;
        }
        case InlineSpan::Kind::Math:
            insertMath(cursor, span.text, MathStyle::Text, base, topIndex);
            break;
        case InlineSpan::Kind::LineBreak:
            cursor.insertText(QString(QChar::LineSeparator), base);
            break;
        }
    }
}

// Inserts a formula as an image, or as its source between dollar signs: in the muted colour while
// it waits for the typesetter, in the error colour when it cannot be drawn.
void ProseDocument::insertMath(QTextCursor& cursor, const QString& tex, MathStyle style, const QTextCharFormat& base, qsizetype topIndex)
{
    const QString delimiter = style == MathStyle::Display ? u"$$"_s : u"$"_s;
    // lookup() may emit `typeset` before it returns. This use is not in m_pendingMath at that
    // moment, so it causes no needless rewrite.
    const std::optional<MathSvg> svg = MarkdownMath::instance().lookup(tex, style);
    if (!svg) {
        // Until it is typeset, the source keeps the formula's place (and the line's height).
        const auto key = std::pair { tex, int(style) };
        const auto it = m_pendingMath.constFind(key);
        // The smallest block index is kept: for a formula in blocks 2 and 5, one rewrite from 2
        // covers both.
        if (it == m_pendingMath.constEnd() || *it > topIndex)
            m_pendingMath.insert(key, topIndex);
        QTextCharFormat waiting = base;
        waiting.setForeground(m_mutedColor);
        cursor.insertText(lineSeparated(delimiter + tex + delimiter), waiting);
        return;
    }
    QFont font = base.font();
    if (style == MathStyle::Display)
        font.setPixelSize(qRound((font.pixelSize() > 0 ? font.pixelSize() : 14) * 1.05));
    const PlacedFormula placed = MarkdownMath::place(tex, style, *svg, base.foreground().color(), font);
    // A formula too large to draw (thousands of em wide) reads as its source, like one that
    // cannot be typeset.
    if (!svg->ok || !MarkdownMath::drawable(placed.size)) {
        QTextCharFormat failed = base;
        failed.setForeground(m_errorColor);
        cursor.insertText(lineSeparated(delimiter + tex + delimiter), failed);
        return;
    }
    QTextImageFormat image;
    // The name has to stay the address that place() made, because plainTextOf() reads the TeX
    // source back out of it.
    image.setName(placed.url.toString());
    image.setWidth(placed.size.width());
    image.setHeight(placed.size.height());
    image.setFont(font);
    // place() pads inline formulas for this alignment; with another one their baseline would leave
    // that of the text.
    if (style == MathStyle::Text)
        image.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    cursor.insertImage(image);
    // The text item loads its images when it is first asked for one, and with the threaded
    // render loop that is the render thread building the text's nodes: Qt Quick's pixmap cache
    // is then used from there, beside the interface thread. Asked here, each image is loaded
    // on this thread. Only while the item's QML context lives: the loader needs its engine,
    // which a delegate being released no longer has (and such an item is not drawn).
    const QQmlContext* context = m_quickDocument ? qmlContext(m_quickDocument->parent()) : nullptr;
    if (context && context->isValid() && context->engine())
        cursor.document()->resource(QTextDocument::ImageResource, placed.url);
}

void ProseDocument::insertTable(QTextCursor& cursor, const MarkdownBlock& table, const QTextCharFormat& base, qsizetype topIndex)
{
    const int columns = std::max(1, table.columnCount);
    const int rows = int(table.rows.size()) + (table.showHeader ? 1 : 0);
    // The block that insertPara() opened then stays empty, and m_atEmptyBlock stays false.
    if (rows == 0)
        return;
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderBrush(m_ruleColor);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setTopMargin(4);
    format.setBottomMargin(4);
    // insertPara() has just set the paragraph's indent on the block under the cursor, and the
    // table takes it over from there.
    format.setLeftMargin(cursor.blockFormat().leftMargin());
    if (table.showHeader)
        format.setHeaderRowCount(1);
    QTextTable* textTable = cursor.insertTable(rows, columns, format);
    const auto fill = [&](int row, const QList<TableCell>& cells, bool header) {
        // Rows may be uneven: missing cells stay blank, and cells beyond columnCount are not
        // shown.
        for (int column = 0; column < columns && column < cells.size(); ++column) {
            QTextTableCell cell = textTable->cellAt(row, column);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setLeftPadding(10);
            cellFormat.setRightPadding(10);
            cellFormat.setTopPadding(6);
            cellFormat.setBottomPadding(6);
            if (header)
                cellFormat.setBackground(m_codeBackground);
            cell.setFormat(cellFormat);
            QTextCursor cellCursor = cell.firstCursorPosition();
            QTextBlockFormat alignment;
            const TableCell& source = cells[column];
            alignment.setAlignment(source.alignment == CellAlignment::Right ? Qt::AlignRight
                    : source.alignment == CellAlignment::Center             ? Qt::AlignHCenter
                                                                            : Qt::AlignLeft);
            cellCursor.setBlockFormat(alignment);
            QTextCharFormat text = base;
            if (header)
                text.setFontWeight(QFont::Bold);
            insertSpans(cellCursor, source.spans, text, topIndex);
        }
    };
    int row = 0;
    if (table.showHeader)
        fill(row++, table.header, true);
    for (const auto& cells : table.rows)
        fill(row++, cells, false);
    // The table leaves an empty block after it; the next paragraph takes it over.
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat after;
    // When the table comes last this block remains, and a height of 1 keeps it from looking like a
    // blank line.
    after.setLineHeight(1, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(after);
    m_atEmptyBlock = true;
}

void ProseDocument::formulaTypeset(const QString& tex, MathStyle style)
{
    // All documents hear of every formula; those not waiting for this one stop here.
    const auto it = m_pendingMath.constFind({ tex, int(style) });
    if (it == m_pendingMath.constEnd())
        return;
    // Copied first, because erasing the entry invalidates the iterator.
    const qsizetype index = *it;
    m_pendingMath.erase(it);
    // Several formulas often arrive together: write the document again once, from the
    // first block that waited for one.
    m_rewriteFrom = m_rewriteFrom < 0 ? index : std::min(m_rewriteFrom, index);
    m_rewrite.start();
}

// Returns a range as plain text with the TeX source in place of each formula. The selection gives
// the text, with one object character per image; a walk over the fragments of the same range then
// collects one source per image. The two are matched by order alone, so both have to count the
// images alike.
QString ProseDocument::plainTextOf(QTextDocument* document, int from, int to)
{
    if (!document)
        return {};
    QTextCursor cursor(document);
    cursor.setPosition(std::clamp(from, 0, document->characterCount() - 1));
    cursor.setPosition(std::clamp(to, 0, document->characterCount() - 1), QTextCursor::KeepAnchor);
    // Block and line separators come back as newlines here.
    QString text = cursor.selection().toPlainText();
    // Formulas are image objects: put their sources where the object characters stand.
    QStringList sources;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() <= end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Ends are exclusive: a fragment covering 5 to 8 is skipped when the selection starts
            // at 8.
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat())
                continue;
            const auto source = MarkdownMath::sourceOf(format.toImageFormat().name());
            const QString delimiter = source && source->second == MathStyle::Display ? u"$$"_s : u"$"_s;
            // Neighbouring images with equal formats share a fragment, so one of length 2 stands
            // for two object characters. An image that is no formula adds an empty entry, which
            // keeps the later sources in step.
            for (int i = 0; i < fragment.length(); ++i)
                sources.append(source ? delimiter + source->first + delimiter : QString());
        }
    }
    QString out;
    out.reserve(text.size());
    qsizetype next = 0;
    for (const QChar c : std::as_const(text)) {
        // Undoes what insertion added: the tab after a list marker becomes a space, so "1.", tab,
        // "Text" reads "1. Text", and the thin spaces around inline code are dropped. An object
        // character beyond the collected sources yields nothing, since value() returns an empty
        // string there.
        if (c == QChar::ObjectReplacementCharacter)
            out += sources.value(next++);
        else if (c == u'\t')
            out += u' ';
        else if (c == QChar(0x2009))
            continue;
        else
            out += c;
    }
    return out;
}

} // namespace orvane::markdown
