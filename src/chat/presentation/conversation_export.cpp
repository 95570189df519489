/*
 * Turns a list of chat messages into one Markdown text or one self-contained HTML page. Both
 * exporters walk the messages in order and branch on the role, sharing the helpers that build tool
 * headings, tool input JSON and verification text. The Markdown path wraps secondary content in
 * quotes and fences, while the HTML path folds it into details elements and renders Markdown
 * through HtmlWriter. Formulas and chart pictures come from hooks the caller passes in, with a
 * fallback when a hook is unset or yields nothing usable. Plain text is escaped at the point where
 * it enters the HTML.
 */
#include "chat/presentation/conversation_export.h"

#include "chat/presentation/markdown/markdown_html.h"
#include "richtext/markdown/markdown_renderer.h"
#include "richtext/visuals/visual_package_codec.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

// The helpers here are free functions without a QObject tr(), so the translation context is named
// by hand. It must match the context in the translation files, or the source text is shown.
QString tr(const char* text) { return QCoreApplication::translate("ConversationExport", text); }

// Returns an empty string for a missing or an empty input map, which both exporters take as the
// sign to leave the input block out.
QString toolInputJson(const ChatMessage& message)
{
    if (!message.toolInput || message.toolInput->isEmpty())
        return {};
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(*message.toolInput)).toJson(QJsonDocument::Indented)).trimmed();
}

QString toolHeading(const ChatMessage& message)
{
    QString heading = tr("Tool: %1").arg(message.toolName.value_or(tr("unknown")));
    if (message.toolErrored)
        heading += u" ("_s + tr("failed") + u')';
    return heading;
}

// Joins the non-empty parts with a blank line, so that they read as separate Markdown paragraphs.
// With neither present the result is empty and the callers drop the section.
QString verificationText(const ChatMessage& message)
{
    QStringList parts;
    if (message.verifyAction && !message.verifyAction->isEmpty())
        parts << *message.verifyAction;
    if (message.verifyDeficiency && !message.verifyDeficiency->isEmpty())
        parts << *message.verifyDeficiency;
    return parts.join(u"\n\n"_s);
}

// ---- Markdown ---------------------------------------------------------------------------

/// Every line behind "> ", so that the block stays one quote whatever the text holds.
QString quoted(const QString& heading, const QString& body)
{
    QString out = u"> **"_s + heading + u"**\n"_s;
    // A blank body leaves only the bold heading line. Otherwise a bare ">" separates heading and
    // body, and blank lines inside the body also become ">", since a line without the marker could
    // end the quote. "a\n\nb" becomes "> a", ">", "> b".
    if (!body.trimmed().isEmpty()) {
        out += u">\n"_s;
        const QStringList lines = body.trimmed().split(u'\n');
        for (const QString& line : lines)
            out += line.isEmpty() ? u">\n"_s : u"> "_s + line + u'\n';
    }
    return out + u'\n';
}

/// A fence longer than any run of backticks in `code`, so the code cannot close it.
QString fenced(const QString& code, const QString& language)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : code) {
        // Any other character resets the run, so longest is the longest unbroken one. Code with
        // three backticks in a row gets a fence of four; code with none gets the minimum of three.
        run = c == u'`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const QString fence(std::max<qsizetype>(3, longest + 1), u'`');
    return fence + language + u'\n' + code + u'\n' + fence;
}

// ---- HTML -------------------------------------------------------------------------------

const QString kStyle = uR"(
body { font-family: "Noto Sans", "Noto Sans CJK SC", "Helvetica Neue", Arial, sans-serif; font-size: 15px;
  line-height: 1.55; color: #1d1d1f; background: #f6f7f9; margin: 0; }
main { max-width: 860px; margin: 0 auto; padding: 24px 20px 48px; }
h1 { font-size: 24px; margin: 8px 0 4px; }
.meta { color: #6b7280; font-size: 13px; margin-bottom: 20px; }
.message { background: #fff; border: 1px solid #e3e5e8; border-radius: 12px; padding: 12px 16px; margin: 12px 0; }
.message.user { background: #eef3ff; border-color: #d6e0fb; }
.author { font-size: 13px; font-weight: 600; color: #4b5563; margin: 0 0 6px; }
.time { font-weight: 400; color: #9ca3af; margin-left: 8px; }
details { background: #f9fafb; border: 1px solid #e5e7eb; border-radius: 8px; padding: 6px 12px; margin: 8px 0; }
details > summary { cursor: pointer; color: #4b5563; font-size: 13px; font-weight: 600; }
pre { background: #f3f4f6; border-radius: 6px; padding: 10px 12px; overflow-x: auto; font-size: 13px; }
code { font-family: "Noto Sans Mono", "DejaVu Sans Mono", Menlo, monospace; }
p code, li code, td code { background: #f3f4f6; border-radius: 4px; padding: 1px 4px; }
table { border-collapse: collapse; margin: 8px 0; }
th, td { border: 1px solid #d1d5db; padding: 6px 10px; }
th { background: #f3f4f6; }
blockquote { border-left: 3px solid #d1d5db; margin: 8px 0; padding: 0 12px; color: #4b5563; }
.math-display { text-align: center; margin: 10px 0; overflow-x: auto; }
.chart { margin: 8px 0; }
.chart img, .attachment img { max-width: 100%; border-radius: 8px; border: 1px solid #e5e7eb; }
.placeholder { color: #6b7280; font-style: italic; }
.typed { white-space: pre-wrap; margin: 0; }
.notice { color: #6b7280; font-size: 13px; }
)"_s;

/// Picture types a browser shows without running anything (an SVG could carry script).
bool isSafeImageMime(const QString& mime)
{
    static const QStringList allowed { u"image/png"_s, u"image/jpeg"_s, u"image/gif"_s, u"image/webp"_s, u"image/bmp"_s };
    // The type is compared trimmed and in lower case, so a caller that writes it out has to
    // normalize it the same way.
    return allowed.contains(mime.trimmed().toLower());
}

bool isBase64(const QString& data)
{
    // Checks the alphabet only, not the length or whether the data decodes to a picture. What
    // matters is that quotes and angle brackets are refused, because the data is placed unescaped
    // in a src attribute. Line breaks are let through, and the caller removes them.
    static const QRegularExpression pattern(uR"(^[A-Za-z0-9+/\r\n]*={0,2}\s*$)"_s);
    return pattern.match(data).hasMatch();
}

QString pngDataUrl(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    // A failed open or encode gives an empty string, which chart() answers with its placeholder.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64());
}

// Renders message Markdown to HTML, feeding formulas and visual blocks back into its own math()
// and chart(). The hooks passed to the constructor are held by reference and must outlive the
// writer. The callbacks capture this, so a copied or moved writer would still call into the one it
// came from.
class HtmlWriter {
public:
    explicit HtmlWriter(const ConversationHtmlHooks& hooks)
        : m_hooks(hooks)
    {
        m_markdownHooks.math = [this](const QString& tex, markdown::MathStyle style) { return math(tex, style); };
        m_markdownHooks.visual = [this](const markdown::MarkdownBlock& block) -> QString {
            if (block.kind != markdown::MarkdownBlock::Kind::Visual || !block.visual)
                return {};
            // Only the id is taken from the block; the picture itself comes from the caller's
            // chartFrame hook.
            return chart(visuals::visualIdOf(*block.visual));
        };
    }

    [[nodiscard]] QString markdown(const QString& text) const
    {
        return markdown::blocksToHtmlBody(markdown::renderMarkdown(text), m_markdownHooks);
    }

    [[nodiscard]] QString chart(const QString& visualId) const
    {
        // An unset hook, a null frame and a failed PNG encode all end in the same placeholder, so
        // the reader still learns that a chart was there.
        if (m_hooks.chartFrame) {
            const QImage frame = m_hooks.chartFrame(visualId);
            const QString url = frame.isNull() ? QString() : pngDataUrl(frame);
            if (!url.isEmpty())
                return u"<figure class=\"chart\"><img alt=\"%1\" src=\"%2\"></figure>"_s.arg(tr("Chart").toHtmlEscaped(), url);
        }
        return u"<p class=\"placeholder\">"_s + tr("[Chart: not included in the export]").toHtmlEscaped() + u"</p>"_s;
    }

private:
    [[nodiscard]] QString math(const QString& tex, markdown::MathStyle style) const
    {
        // An empty result means there is no formula markup to offer: no typesetter is set,
        // typesetting failed, or isInertSvg refused the SVG.
        if (!m_hooks.typeset)
            return {};
        const markdown::MathSvg result = m_hooks.typeset(tex, style);
        if (!result.ok || !isInertSvg(result.svg))
            return {};
        // The typesetter leaves sizing to whoever draws it: here the text around decides, in
        // em, with the baseline of the formula on the line's.
        QString svg = result.svg.trimmed();
        // Index 4 is just behind "<svg", which isInertSvg has confirmed the trimmed text starts
        // with. The height covers ascent plus depth, and the negative offset lowers the box by the
        // depth: ascent 0.75 and depth 0.25 give a height of 1.000em and a vertical-align of
        // -0.250em.
        svg.insert(4, u" style=\"width:%1em;height:%2em;vertical-align:%3em\""_s.arg(QString::number(result.widthEm, 'f', 3), QString::number(result.ascentEm + result.depthEm, 'f', 3), QString::number(-result.depthEm, 'f', 3)));
        // The TeX stays readable (and copyable) for screen readers and text search.
        const QString label = tex.toHtmlEscaped();
        // Label and SVG go into one arg() call, which fills both places in a single pass. With
        // chained calls, a "%2" inside the TeX would be taken for a place marker.
        if (style == markdown::MathStyle::Display)
            return u"<div class=\"math-display\" role=\"img\" aria-label=\"%1\">%2</div>"_s.arg(label, svg);
        return u"<span class=\"math\" role=\"img\" aria-label=\"%1\">%2</span>"_s.arg(label, svg);
    }

    const ConversationHtmlHooks& m_hooks;
    markdown::HtmlHooks m_markdownHooks;
};

// Escapes the summary but inserts bodyHtml as it is, so callers must pass finished HTML there and
// plain text for the summary.
QString details(const QString& summary, const QString& bodyHtml)
{
    return u"<details><summary>"_s + summary.toHtmlEscaped() + u"</summary>\n"_s + bodyHtml + u"</details>\n"_s;
}

// Shows the time in the time zone of the machine that exports. A missing or invalid date gives an
// empty string, so the author line simply ends after the name.
QString timeOf(const ChatMessage& message)
{
    if (!message.createdAt || !message.createdAt->isValid())
        return {};
    return u"<span class=\"time\">"_s + message.createdAt->toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s) + u"</span>"_s;
}

} // namespace

// Judges the SVG by text patterns, without parsing it. The first pattern refuses the listed
// elements, on… handler attributes and "javascript:"; its word boundary lets "<a" match without
// catching longer names that begin with "a". The second refuses a quoted href, xlink:href
// included, whose value does not start with "#": href="#x" passes, href="x.svg" does not.
bool isInertSvg(const QString& svg)
{
    static const QRegularExpression forbidden(
        uR"(<\s*(script|foreignObject|iframe|object|embed|image|a|style|animate|set)\b|\son[a-z]+\s*=|javascript:)"_s,
        QRegularExpression::CaseInsensitiveOption);
    // Glyph references point into the SVG itself ("#MJX-…"); anything else would be fetched.
    static const QRegularExpression outsideReference(uR"(href\s*=\s*["'](?!#))"_s, QRegularExpression::CaseInsensitiveOption);
    // The start must be "<svg" in lower case, with no XML declaration before it; HtmlWriter::math
    // relies on this when it inserts its style attribute.
    return svg.trimmed().startsWith(u"<svg"_s) && !forbidden.match(svg).hasMatch() && !outsideReference.match(svg).hasMatch();
}

QString conversationMarkdown(const QString& title, const QList<ChatMessage>& messages)
{
    // simplified() turns line breaks into spaces, without which a title of several lines would
    // spill out of the heading.
    QString out = u"# "_s + (title.trimmed().isEmpty() ? tr("Conversation") : title.simplified()) + u"\n\n"_s;
    for (const ChatMessage& message : messages) {
        switch (message.role) {
        case MessageRole::User:
            out += u"## "_s + tr("You") + u"\n\n"_s;
            // The Markdown form carries only a note that there was a picture, not its data.
            if (message.image)
                out += u"*"_s + tr("[Image attached]") + u"*\n\n"_s;
            if (!message.text.trimmed().isEmpty())
                out += message.text.trimmed() + u"\n\n"_s;
            break;
        case MessageRole::Assistant:
            out += u"## "_s + tr("Assistant") + u"\n\n"_s + message.text.trimmed() + u"\n\n"_s;
            if (const QString verification = verificationText(message); !verification.isEmpty())
                out += quoted(tr("Verification"), verification);
            break;
        case MessageRole::Thinking:
            out += quoted(tr("Reasoning"), message.text);
            break;
        case MessageRole::Verify:
            out += quoted(tr("Verification"), message.text);
            break;
        case MessageRole::Tool: {
            QString body;
            // Input and output are fenced first and quoted afterwards, so the fence lines get the
            // "> " marker too and the code blocks stay inside the quote.
            if (const QString input = toolInputJson(message); !input.isEmpty())
                body += fenced(input, u"json"_s);
            if (!message.text.trimmed().isEmpty())
                body += (body.isEmpty() ? QString() : u"\n\n"_s) + fenced(message.text.trimmed(), QString());
            out += quoted(toolHeading(message), body);
            break;
        }
        case MessageRole::System:
            // A blank notice is skipped altogether, whereas blank reasoning or a blank check still
            // leaves its heading.
            if (!message.text.trimmed().isEmpty())
                out += quoted(tr("Notice"), message.text);
            break;
        }
    }
    // Sections end in blank lines of their own; trimming leaves exactly one line break at the end
    // of the text.
    return out.trimmed() + u'\n';
}

QString conversationHtml(const QString& title, const QList<ChatMessage>& messages, const ConversationHtmlHooks& hooks)
{
    const HtmlWriter writer(hooks);
    // Kept unescaped here and escaped once when the page is put together, where it fills both the
    // title element and the h1.
    const QString shownTitle = title.trimmed().isEmpty() ? tr("Conversation") : title.simplified();
    // Collected apart from the page template and appended after its arg() call, so a "%1" typed in
    // a message is not replaced by the title.
    QString body;
    // Reasoning, tool calls and checks belong to the answer that follows (or precedes) them;
    // they stay in the order the conversation had, each folded on its own.
    for (const ChatMessage& message : messages) {
        switch (message.role) {
        case MessageRole::User: {
            body += u"<section class=\"message user\"><p class=\"author\">"_s + tr("You").toHtmlEscaped() + timeOf(message) + u"</p>\n"_s;
            if (message.image) {
                // Both values end up inside the src attribute, so both must pass; otherwise the
                // placeholder stands in for the picture. Line breaks are taken out of the data to
                // keep the URL in one piece.
                if (isSafeImageMime(message.image->mime()) && isBase64(message.image->dataBase64()))
                    body += u"<p class=\"attachment\"><img alt=\"%1\" src=\"data:%2;base64,%3\"></p>\n"_s.arg(tr("Attached image").toHtmlEscaped(),
                        message.image->mime().trimmed().toLower().toHtmlEscaped(), QString(message.image->dataBase64()).remove(u'\n').remove(u'\r'));
                else
                    body += u"<p class=\"placeholder\">"_s + tr("[Image attached]").toHtmlEscaped() + u"</p>\n"_s;
            }
            // The app shows what the user typed as typed, not as Markdown.
            if (!message.text.trimmed().isEmpty())
                body += u"<p class=\"typed\">"_s + message.text.trimmed().toHtmlEscaped() + u"</p>\n"_s;
            body += u"</section>\n"_s;
            break;
        }
        case MessageRole::Assistant: {
            body += u"<section class=\"message assistant\"><p class=\"author\">"_s + tr("Assistant").toHtmlEscaped() + timeOf(message) + u"</p>\n"_s;
            // Unlike user text, this goes through the Markdown renderer, so formulas and visual
            // blocks in the answer reach the hooks.
            body += writer.markdown(message.text);
            if (const QString verification = verificationText(message); !verification.isEmpty())
                body += details(tr("Verification"), writer.markdown(verification));
            body += u"</section>\n"_s;
            break;
        }
        case MessageRole::Thinking:
            body += details(tr("Reasoning"), writer.markdown(message.text));
            break;
        case MessageRole::Verify:
            body += details(tr("Verification"), writer.markdown(message.text));
            break;
        case MessageRole::Tool: {
            QString inner;
            // Tool input and output are shown literally in pre blocks, so they are escaped here
            // and not rendered as Markdown.
            if (const QString input = toolInputJson(message); !input.isEmpty())
                inner += u"<pre><code class=\"language-json\">"_s + input.toHtmlEscaped() + u"</code></pre>\n"_s;
            if (!message.text.trimmed().isEmpty())
                inner += u"<pre><code>"_s + message.text.trimmed().toHtmlEscaped() + u"</code></pre>\n"_s;
            body += details(toolHeading(message), inner);
            // A chart a tool made stays in view below its call, as in the conversation.
            if (message.visualPackageJson && !message.visualPackageJson->isEmpty()) {
                const visuals::VisualPackageParseResult parsed = visuals::VisualPackageCodec::parse(*message.visualPackageJson);
                // A package that does not parse adds nothing, and the tool call above it stays.
                // One that parses but has no frame still gets the placeholder from chart().
                if (!parsed.isFailure())
                    body += writer.chart(visuals::visualIdOf(parsed.package())) + u'\n';
            }
            break;
        }
        case MessageRole::System:
            if (!message.text.trimmed().isEmpty())
                body += u"<p class=\"notice\">"_s + message.text.trimmed().toHtmlEscaped() + u"</p>\n"_s;
            break;
        }
    }
    // The policy repeats the promise of the file: a browser that opens it loads nothing and
    // runs nothing, whatever got into the text.
    return u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
           u"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; style-src 'unsafe-inline'\">\n"
           u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           u"<title>%1</title>\n<style>%2</style></head>\n<body><main>\n<h1>%1</h1>\n"_s.arg(shownTitle.toHtmlEscaped(), kStyle)
        + body + u"</main></body></html>\n"_s;
}

} // namespace orvane
