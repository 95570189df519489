#pragma once

#include "build_scheduler.h"
#include "richtext/markdown/markdown_blocks.h"
#include "richtext/math/math_svg.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QTextCursor;
class QTextCharFormat;
class QTextDocument;

namespace orvane::markdown {

/// Fills the text document of a TextEdit with blocks of an answer: paragraphs, headings,
/// lists, quotes and rules as one document (a drag selects across them), and equally a table
/// or a display formula on its own. Inline formulas are images from the math provider, laid
/// on the text's baseline; until one is typeset its source holds its place in the line.
///
/// Updates are incremental: when the blocks change, the blocks before the first changed one
/// stay in the document untouched and only the rest is written again. Writing happens a
/// paragraph at a time through the BuildScheduler, so a huge answer fills in over several
/// frames instead of stalling one.
class ProseDocument : public QObject, public QQmlParserStatus, private IncrementalWork {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /// The TextEdit's document (`textDocument`).
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    /// The blocks to show (the `blocks` role of MarkdownBlockModel).
    Q_PROPERTY(QVariant blocks READ blocks WRITE setBlocks NOTIFY blocksChanged)
    /// Body font (family and pixel size); headings and code derive from it.
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY styleChanged)
    /// Monospaced family for code.
    Q_PROPERTY(QString monoFamily READ monoFamily WRITE setMonoFamily NOTIFY styleChanged)
    /// Body text colour (formulas are drawn in it too).
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY styleChanged)
    /// Quotes, list markers and image alt texts.
    Q_PROPERTY(QColor mutedColor READ mutedColor WRITE setMutedColor NOTIFY styleChanged)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY styleChanged)
    /// Formulas that cannot be typeset show their source in this colour.
    Q_PROPERTY(QColor errorColor READ errorColor WRITE setErrorColor NOTIFY styleChanged)
    /// Behind inline code, code blocks and table headers.
    Q_PROPERTY(QColor codeBackground READ codeBackground WRITE setCodeBackground NOTIFY styleChanged)
    /// Rules and table lines.
    Q_PROPERTY(QColor ruleColor READ ruleColor WRITE setRuleColor NOTIFY styleChanged)
    /// Whether everything is written (no paragraph waiting, no formula being typeset).
    Q_PROPERTY(bool complete READ complete NOTIFY completeChanged)
    /// The document as plain text with formulas as their TeX source (for accessibility).
    Q_PROPERTY(QString plainText READ plainText NOTIFY plainTextChanged)
    /// What the text layout cannot draw itself, in document coordinates: the bar beside each
    /// quote and each horizontal rule. A list of maps with `kind` ("quote" or "rule"), `x`, `y`,
    /// `width` and `height`.
    Q_PROPERTY(QVariantList decorations READ decorations NOTIFY decorationsChanged)

public:
    explicit ProseDocument(QObject* parent = nullptr);
    ~ProseDocument() override;

    [[nodiscard]] QQuickTextDocument* document() const { return m_quickDocument; }
    void setDocument(QQuickTextDocument* document);
    [[nodiscard]] QVariant blocks() const { return QVariant::fromValue(m_blocks); }
    void setBlocks(const QVariant& blocks);
    void setBlockList(const BlockList& blocks);

    [[nodiscard]] QFont font() const { return m_font; }
    void setFont(const QFont& font);
    [[nodiscard]] QString monoFamily() const { return m_monoFamily; }
    void setMonoFamily(const QString& family);
    [[nodiscard]] QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    [[nodiscard]] QColor mutedColor() const { return m_mutedColor; }
    void setMutedColor(const QColor& color);
    [[nodiscard]] QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor& color);
    [[nodiscard]] QColor errorColor() const { return m_errorColor; }
    void setErrorColor(const QColor& color);
    [[nodiscard]] QColor codeBackground() const { return m_codeBackground; }
    void setCodeBackground(const QColor& color);
    [[nodiscard]] QColor ruleColor() const { return m_ruleColor; }
    void setRuleColor(const QColor& color);

    [[nodiscard]] bool complete() const;
    [[nodiscard]] QString plainText() const { return m_plainText; }
    [[nodiscard]] QVariantList decorations() const { return m_decorations; }

    /// Plain text of a range of a document, formulas as their TeX source ("$…$", "$$…$$") and
    /// list markers followed by a space.
    [[nodiscard]] static QString plainTextOf(QTextDocument* document, int from, int to);

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void documentChanged();
    void blocksChanged();
    void styleChanged();
    void completeChanged();
    void plainTextChanged();
    void decorationsChanged();

private:
    struct Para {
        enum class Kind {
            Text,
            Code,
            Table,
            Math,
            Rule
        };
        Kind kind = Kind::Text;
        qsizetype topIndex = 0;
        qreal indent = 0;
        qreal top = 0;
        QString marker;
        const InlineSpans* spans = nullptr;
        int heading = 0;
        bool muted = false;
        /// Left edges of the quotes this paragraph sits in, outermost first.
        QList<qreal> quoteBars;
        const MarkdownBlock* block = nullptr;
    };
    struct Start {
        int position = 0;
        bool atEmptyBlock = true;
    };

    bool step() override;
    void rewriteFrom(qsizetype index);
    void flatten(const MarkdownBlock& block, qsizetype topIndex, qreal indent, bool muted, int depth, qreal gap);
    void insertPara(QTextCursor& cursor, const Para& para);
    void insertSpans(QTextCursor& cursor, const InlineSpans& spans, const QTextCharFormat& base, qsizetype topIndex);
    void insertMath(QTextCursor& cursor, const QString& tex, MathStyle style, const QTextCharFormat& base, qsizetype topIndex);
    void insertTable(QTextCursor& cursor, const MarkdownBlock& table, const QTextCharFormat& base, qsizetype topIndex);
    [[nodiscard]] QTextCharFormat baseFormat(const Para& para) const;
    [[nodiscard]] QTextDocument* textDocument() const;
    void styleUpdated();
    void formulaTypeset(const QString& tex, MathStyle style);
    void finishIfDone();
    void updateDecorations();

    QPointer<QQuickTextDocument> m_quickDocument;
    BlockList m_blocks;
    QList<Para> m_paras;
    qsizetype m_next = 0;
    QList<Start> m_starts;
    bool m_atEmptyBlock = true;
    bool m_completed = false;
    bool m_wasComplete = true;
    QHash<std::pair<QString, int>, qsizetype> m_pendingMath;
    qsizetype m_rewriteFrom = -1;
    QTimer m_rewrite;
    QTimer m_plainTextTimer;
    QString m_plainText;
    QList<qreal> m_quoteStack;
    QVariantList m_decorations;
    bool m_hasDecorations = false;
    QTimer m_decorationTimer;
    QPointer<QObject> m_watchedLayout;

    QFont m_font;
    QString m_monoFamily;
    QColor m_textColor { Qt::black };
    QColor m_mutedColor { Qt::darkGray };
    QColor m_linkColor { Qt::blue };
    QColor m_errorColor { Qt::red };
    QColor m_codeBackground { Qt::lightGray };
    QColor m_ruleColor { Qt::gray };
};

} // namespace orvane::markdown
