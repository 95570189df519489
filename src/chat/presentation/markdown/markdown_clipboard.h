#pragma once

#include <QObject>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QMimeData;
class QQmlEngine;

namespace orvane::markdown {

/// What the Markdown view and the message bubbles put on the clipboard.
class MarkdownClipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static MarkdownClipboard* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    /// The whole message: its Markdown source as plain text and the rendered answer as HTML
    /// (headings, lists, tables, code; formulas as their TeX source).
    Q_INVOKABLE void copyMessage(const QString& markdown) const;
    /// Plain text only (a code block's Copy button).
    Q_INVOKABLE void copyText(const QString& text) const;
    /// A selection in one of the view's documents, as plain text in reading order with
    /// formulas as their TeX source.
    Q_INVOKABLE void copySelection(QQuickTextDocument* document, int from, int to) const;
    /// The same text copySelection would copy.
    Q_INVOKABLE QString selectionText(QQuickTextDocument* document, int from, int to) const;

    /// An answer as a listener hears it: the rendered text without Markdown's marks
    /// (formulas as their TeX source), paragraphs joined by spaces.
    Q_INVOKABLE QString readableText(const QString& markdown) const;
    /// The first `length` characters of readableText, followed by "…" when there is more. Only
    /// the beginning of a long answer is rendered for it.
    Q_INVOKABLE QString readableBeginning(const QString& markdown, int length) const;

    /// The clipboard contents copyMessage writes, for tests.
    [[nodiscard]] static QMimeData* messageMimeData(const QString& markdown);

private:
    explicit MarkdownClipboard(QObject* parent = nullptr);
};

} // namespace orvane::markdown
