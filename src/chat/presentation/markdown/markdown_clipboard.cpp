#include "markdown_clipboard.h"

#include "markdown_html.h"
#include "math_images.h"
#include "prose_document.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTextDocument>

namespace orvane::markdown {

MarkdownClipboard::MarkdownClipboard(QObject* parent)
    : QObject(parent)
{
}

MarkdownClipboard* MarkdownClipboard::create(QQmlEngine* engine, QJSEngine*)
{
    // The views need the math images as soon as one of them copies or draws.
    MarkdownMath::ensureProvider(engine);
    return new MarkdownClipboard;
}

QMimeData* MarkdownClipboard::messageMimeData(const QString& markdown)
{
    auto* data = new QMimeData;
    data->setText(markdown);
    data->setHtml(markdownToHtml(markdown));
    return data;
}

void MarkdownClipboard::copyMessage(const QString& markdown) const
{
    QGuiApplication::clipboard()->setMimeData(messageMimeData(markdown));
}

QString MarkdownClipboard::readableText(const QString& markdown) const
{
    QTextDocument document;
    document.setHtml(markdownToHtml(markdown));
    return document.toPlainText().simplified();
}

void MarkdownClipboard::copyText(const QString& text) const
{
    QGuiApplication::clipboard()->setText(text);
}

QString MarkdownClipboard::selectionText(QQuickTextDocument* document, int from, int to) const
{
    if (!document || from == to)
        return {};
    return ProseDocument::plainTextOf(document->textDocument(), std::min(from, to), std::max(from, to));
}

void MarkdownClipboard::copySelection(QQuickTextDocument* document, int from, int to) const
{
    const QString text = selectionText(document, from, to);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

} // namespace orvane::markdown
