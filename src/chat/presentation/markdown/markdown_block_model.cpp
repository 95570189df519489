/*
 * Keeps the published rows of a list model in step with the segments of a Markdown text. Text from
 * setMarkdown or from a text source goes through apply, which parses it into m_target. sync then
 * edits m_rows towards that target and is run again by m_batch while segments are left over. Views
 * learn of row changes only from the signals sync emits, so m_rows must not be changed elsewhere.
 */
#include "markdown_block_model.h"

#include <QMetaProperty>

#include <optional>

namespace orvane::markdown {

MarkdownBlockModel::MarkdownBlockModel(QObject* parent)
    : QAbstractListModel(parent)
{
    m_batch.setSingleShot(true);
    m_batch.setInterval(0);
    connect(&m_batch, &QTimer::timeout, this, &MarkdownBlockModel::sync);
}

namespace {

/// The text a source holds: a string, or the `text` property of a gadget; null when neither.
std::optional<QString> textOf(const QVariant& source)
{
    if (!source.isValid() || source.isNull())
        return std::nullopt;
    if (source.metaType() == QMetaType::fromType<QString>())
        return source.toString();
    const QMetaObject* meta = source.metaType().metaObject();
    // Only gadgets, which the variant holds by value, can be read below. A QObject pointer has a
    // meta object too but lacks this flag, so it counts as no text.
    if (!meta || !(source.metaType().flags() & QMetaType::IsGadget))
        return std::nullopt;
    const int index = meta->indexOfProperty("text");
    if (index < 0)
        return std::nullopt;
    return meta->property(index).readOnGadget(source.constData()).toString();
}

} // namespace

void MarkdownBlockModel::setMarkdown(const QString& markdown)
{
    // Remembered even while a text source takes precedence, because setTextSource falls back to it
    // when the source no longer holds text.
    m_markdownInput = markdown;
    if (!textOf(m_textSource))
        apply(markdown);
}

void MarkdownBlockModel::setTextSource(const QVariant& source)
{
    m_textSource = source;
    apply(textOf(source).value_or(m_markdownInput));
    Q_EMIT textSourceChanged();
}

void MarkdownBlockModel::apply(const QString& markdown)
{
    if (markdown == m_markdown)
        return;
    m_markdown = markdown;
    m_stream.setText(markdown);
    m_target = segmentBlocks(m_stream.blocks());
    const bool wasPending = pending();
    m_rowsStale = true;
    sync();
    Q_EMIT markdownChanged();
    if (wasPending != pending())
        Q_EMIT pendingChanged();
}

void MarkdownBlockModel::sync()
{
    const bool wasPending = pending();
    const qsizetype previousCount = m_rows.size();
    // Rows that keep their kind keep their delegate; the first one that changes kind and
    // everything after it are replaced.
    qsizetype kept = 0;
    const qsizetype common = std::min(m_rows.size(), m_target.size());
    // With rows prose, code, prose and a target of prose, code, table, prose, kept stops at 2: the
    // last row is removed, then table and prose are inserted.
    while (kept < common && m_rows[kept].kind == m_target[kept].kind) {
        if (!sameBlocks(m_rows[kept].blocks, m_target[kept].blocks)) {
            m_rows[kept].blocks = m_target[kept].blocks;
            const QModelIndex changed = index(int(kept));
            Q_EMIT dataChanged(changed, changed);
        }
        ++kept;
    }
    if (kept < m_rows.size()) {
        // The model protocol wants the inclusive range announced before the list changes and
        // closed right after it; otherwise views hold wrong indexes.
        beginRemoveRows({}, int(kept), int(m_rows.size() - 1));
        m_rows.resize(kept);
        endRemoveRows();
    }
    // Counting from kept adds at most batchRows in one run. An empty model with 60 segments to
    // show grows to 24, then 48, then 60 rows.
    const qsizetype wanted = std::min<qsizetype>(m_target.size(), kept + batchRows);
    if (wanted > m_rows.size()) {
        beginInsertRows({}, int(m_rows.size()), int(wanted - 1));
        for (qsizetype i = m_rows.size(); i < wanted; ++i)
            m_rows.append(m_target[i]);
        endInsertRows();
    }
    m_rowsStale = false;
    // Restarting the running timer is harmless: text arriving between batches is picked up by the
    // same next run, which compares the rows with the new target from the top.
    if (m_rows.size() < m_target.size())
        m_batch.start();
    if (m_rows.size() != previousCount)
        Q_EMIT countChanged();
    if (wasPending != pending())
        Q_EMIT pendingChanged();
}

int MarkdownBlockModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MarkdownBlockModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ViewSegment& row = m_rows[index.row()];
    // A segment must hold at least one block, since the first is taken before the role is looked
    // at, even when only the kind is asked for.
    const MarkdownBlock& first = *row.blocks.first();
    switch (role) {
    case KindRole:
        return segmentKindName(row.kind);
    case BlocksRole:
        return QVariant::fromValue(row.blocks);
    case CodeRole:
        return row.kind == ViewSegment::Kind::Code || row.kind == ViewSegment::Kind::Visual ? first.code : QString();
    case LanguageRole:
        return row.kind == ViewSegment::Kind::Code || row.kind == ViewSegment::Kind::Visual ? first.language : QString();
    case MathSourceRole:
        return row.kind == ViewSegment::Kind::DisplayMath ? first.mathSource : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> MarkdownBlockModel::roleNames() const
{
    // Delegates refer to the roles by these names, so renaming one breaks them at run time and not
    // when compiling.
    return {
        { KindRole, "kind" },
        { BlocksRole, "blocks" },
        { CodeRole, "code" },
        { LanguageRole, "language" },
        { MathSourceRole, "mathSource" },
    };
}

} // namespace orvane::markdown
