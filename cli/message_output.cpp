/*
 * Renders a message list in three forms: labelled text, one JSON object per line, or a single
 * Markdown document. The first two are written out message by message, while Markdown is built up
 * as a string for the caller to write. In Markdown, user and assistant text stands under headings
 * with its own formatting intact, and the other roles pass through a shared block quote helper.
 * Small helpers for tool and verification messages prepare the label and body for it.
 */
#include "message_output.h"
#include "terminal.h"

#include "chat/domain/chat_message.h"
#include "chat/domain/message_list.h"
#include "chat/domain/message_role.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvane::cli {
using namespace Qt::StringLiterals;

namespace {

QJsonValue orNull(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<qint64>& value)
{
    // JSON numbers are doubles here, which hold whole numbers exactly up to 2^53.
    return value ? QJsonValue(double(*value)) : QJsonValue(QJsonValue::Null);
}

QString messageLine(const ChatMessage& m)
{
    QJsonObject o;
    o.insert(u"id", m.id);
    o.insert(u"role", messageRoleName(m.role));
    o.insert(u"text", m.text);
    o.insert(u"streaming", m.streaming);
    o.insert(u"cancelled", m.cancelled);
    o.insert(u"toolUseId", orNull(m.toolUseId));
    o.insert(u"toolName", orNull(m.toolName));
    o.insert(u"toolCompleted", m.toolCompleted);
    o.insert(u"toolErrored", m.toolErrored);
    o.insert(u"verifyAction", orNull(m.verifyAction));
    o.insert(u"verifyDeficiency", orNull(m.verifyDeficiency));
    o.insert(u"promptTokens", orNull(m.promptTokens));
    o.insert(u"completionTokens", orNull(m.completionTokens));
    // Compact JSON escapes line breaks inside strings, so a message with several lines of text
    // still takes one line of output and can be read line by line.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

/// `text` as a Markdown block quote under a bold `label`: every line starts with "> ", so
/// nothing in the text ends the quote.
QString quoted(const QString& label, const QString& text)
{
    // The label stays on its line whatever a tool's name holds.
    QString out = u"> **"_s + terminalSafe(label, true) + u"**\n"_s;
    QString body = text;
    body.replace(u"\r\n"_s, u"\n"_s);
    body = body.trimmed();
    if (!body.isEmpty()) {
        // The bare ">" sets the body apart from the label as a paragraph of its own. A body
        // "a\n\nb" becomes "> a", ">", "> b": the empty line keeps its mark, since a blank one
        // would end the quote.
        out += u">\n"_s;
        for (const QString& line : body.split(u'\n'))
            out += line.isEmpty() ? u">\n"_s : u"> "_s + line + u'\n';
    }
    // The closing blank line ends this quote, so the next block does not run on into it.
    return out + u'\n';
}

QString toolLabel(const ChatMessage& m)
{
    QString label = u"Tool: "_s + m.toolName.value_or(u"tool"_s);
    // The first match wins: a tool call that both failed and completed is labelled "(failed)". One
    // with none of the flags set gets no suffix.
    if (m.toolErrored)
        label += u" (failed)"_s;
    else if (m.cancelled)
        label += u" (cancelled)"_s;
    else if (m.toolCompleted)
        label += u" (completed)"_s;
    return label;
}

QString toolBody(const ChatMessage& m)
{
    QString body;
    if (m.toolInput && !m.toolInput->isEmpty()) {
        const QByteArray input = QJsonDocument(QJsonObject::fromVariantMap(*m.toolInput)).toJson(QJsonDocument::Compact);
        body += u"Input: `"_s + QString::fromUtf8(input) + u"`\n\n"_s;
    }
    return body + m.text;
}

QString verifyBody(const ChatMessage& m)
{
    QString body = m.text.trimmed();
    if (m.verifyAction)
        body += u"\n\nVerdict: "_s + *m.verifyAction;
    if (m.verifyDeficiency && !m.verifyDeficiency->isEmpty())
        body += u"\n\nDeficiency: "_s + *m.verifyDeficiency;
    return body;
}

} // namespace

QString messagesAsMarkdown(const MessageList& list)
{
    QString out;
    for (int i = 0; i < list.size(); ++i) {
        const ChatMessage& m = list.at(i);
        switch (m.role) {
        case MessageRole::User:
        case MessageRole::Assistant: {
            out += m.role == MessageRole::User ? u"## User\n\n"_s : u"## Assistant\n\n"_s;
            QString text = m.text;
            text.replace(u"\r\n"_s, u"\n"_s);
            if (m.image)
                text.prepend(u"*(image attached)*\n\n"_s);
            // Trimming comes after the image note is added, so an image without text leaves just
            // the note, with no blank lines behind it.
            out += text.trimmed() + (m.cancelled ? u"\n\n*(cancelled)*"_s : QString()) + u"\n\n"_s;
            break;
        }
        case MessageRole::Thinking:
            out += quoted(u"Reasoning"_s, m.text);
            break;
        case MessageRole::Tool:
            out += quoted(toolLabel(m), toolBody(m));
            break;
        case MessageRole::Verify:
            out += quoted(u"Verification"_s, verifyBody(m));
            break;
        case MessageRole::System:
            out += quoted(u"Notice"_s, m.text);
            break;
        }
    }
    return out;
}

void printMessages(const MessageList& list, bool json)
{
    for (int i = 0; i < list.size(); ++i) {
        const ChatMessage& m = list.at(i);
        if (json) {
            writeOut(messageLine(m));
            continue;
        }
        QString label = messageRoleName(m.role);
        if (m.role == MessageRole::Tool && m.toolName)
            label += QLatin1Char(' ') + *m.toolName;
        // Both values go into one arg() call, which fills the places in a single pass; a "%1" or
        // "%2" inside the label or the text is printed as it stands.
        writeOut(u"[%1] %2\n"_s.arg(label, m.text));
    }
}

} // namespace orvane::cli
