#pragma once

#include "markdown_segments.h"
#include "richtext/markdown/streaming_markdown.h"

#include <QAbstractListModel>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace orvane::markdown {

/// The delegates of one Markdown view, one row per segment (see ViewSegment). The text goes
/// through the streaming parser: a text that extends the previous one re-parses only its
/// tail, rows before the first changed segment stay as they are (same blocks, no signal), and
/// a segment that only grew keeps its row and reports dataChanged.
///
/// Rows appear in batches: at most `batchRows` per turn of the event loop, the rest on the
/// turns after, so that an answer of thousands of blocks never creates all its delegates in
/// one go.
class MarkdownBlockModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    /// The Markdown source as far as it has arrived (the text source's text when there is one).
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
    /// Where the text comes from instead of `markdown`: a value with a `text` property (a
    /// message view) or a string; null for none. It is read here in C++, so that a streaming
    /// answer does not reach script as a new copy of its whole text on every delta (each such
    /// copy counts towards the script engine's next garbage collection, which then stalls the
    /// interface in a long conversation).
    Q_PROPERTY(QVariant textSource READ textSource WRITE setTextSource NOTIFY textSourceChanged)
    /// Rows published so far.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    /// Whether segments are still waiting to become rows.
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, ///< "prose", "code", "table", "math" or "visual"
        BlocksRole, ///< the segment's blocks (an opaque BlockList for ProseDocument)
        CodeRole, ///< code and visual: the fence's text
        LanguageRole, ///< code and visual: the language as written, "" when none
        MathSourceRole, ///< math: the TeX source
    };
    Q_ENUM(Role)

    static constexpr int batchRows = 24;

    explicit MarkdownBlockModel(QObject* parent = nullptr);

    [[nodiscard]] QString markdown() const { return m_markdown; }
    void setMarkdown(const QString& markdown);
    [[nodiscard]] QVariant textSource() const { return m_textSource; }
    void setTextSource(const QVariant& source);
    [[nodiscard]] bool pending() const { return m_rows.size() < m_target.size() || m_rowsStale; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// The published rows, for tests.
    [[nodiscard]] const QList<ViewSegment>& rows() const { return m_rows; }
    /// All segments of the text so far, published or not.
    [[nodiscard]] const QList<ViewSegment>& segments() const { return m_target; }

Q_SIGNALS:
    void markdownChanged();
    void textSourceChanged();
    void countChanged();
    void pendingChanged();

private:
    void sync();
    void apply(const QString& markdown);

    QString m_markdown;
    QString m_markdownInput;
    QVariant m_textSource;
    StreamingMarkdown m_stream;
    QList<ViewSegment> m_target;
    QList<ViewSegment> m_rows;
    bool m_rowsStale = false;
    QTimer m_batch;
};

} // namespace orvane::markdown
