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
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

} // namespace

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
        writeOut(u"[%1] %2\n"_s.arg(label, m.text));
    }
}

} // namespace orvane::cli
