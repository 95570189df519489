/*
 * Prepares messages and selections for the clipboard and for reading aloud. Rendered forms go
 * through markdownToHtml: a copied message carries that HTML beside its source, while the readable
 * texts load it into a temporary QTextDocument and take the plain text back out. Selections are
 * read from the view's own document through ProseDocument.
 */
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

using namespace Qt::StringLiterals;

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

// The caller owns the returned object; copyMessage passes it on to the clipboard, which takes
// ownership.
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

QString MarkdownClipboard::readableBeginning(const QString& markdown, int length) const
{
    // Marks, addresses and formula sources make the source longer than what is heard, rarely
    // by more than this much.
    const qsizetype enough = qsizetype(length) * 4 + 64;
    bool cut = false;
    QString text;
    if (markdown.size() > enough) {
        // For a length of 100, enough is 464. The last blank line starting at or before 464 is the
        // cut, which avoids splitting a paragraph, but only if it lies beyond 100; otherwise the
        // source is cut at 464.
        const qsizetype paragraphEnd = markdown.lastIndexOf(u"\n\n"_s, enough);
        text = readableText(markdown.left(paragraphEnd > length ? paragraphEnd : enough));
        // Source was left out, so the ellipsis is added even if the rendered part is shorter than
        // length.
        cut = true;
    } else {
        text = readableText(markdown);
    }
    if (text.size() > length) {
        text.truncate(length);
        cut = true;
    }
    return cut ? text.trimmed() + u"…"_s : text;
}

void MarkdownClipboard::copyText(const QString& text) const
{
    QGuiApplication::clipboard()->setText(text);
}

QString MarkdownClipboard::selectionText(QQuickTextDocument* document, int from, int to) const
{
    if (!document || from == to)
        return {};
    // A selection dragged backwards has from greater than to, so the two are put in order first.
    return ProseDocument::plainTextOf(document->textDocument(), std::min(from, to), std::max(from, to));
}

void MarkdownClipboard::copySelection(QQuickTextDocument* document, int from, int to) const
{
    const QString text = selectionText(document, from, to);
    // An empty selection leaves the present clipboard contents alone.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

} // namespace orvane::markdown
