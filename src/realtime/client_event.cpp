/*
 * Turns client events into JSON by way of an ordered member list. clientEventMembers picks the
 * members overload for the record inside the variant. From that list jsonObject builds a
 * QJsonObject, while writeMembers writes the text itself, because QJsonObject sorts its keys and
 * would lose the wire order. Both paths recurse into nested JsonMembers and lists, and they must
 * treat the same types alike, or toJson and encodeClientEvent would disagree about an event.
 */
#include "realtime/client_event.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace orvane {

namespace {

using namespace Qt::StringLiterals;

// Nested ordered objects (attachments) travel as JsonMembers inside the QVariant.
QVariant nested(JsonMembers members) { return QVariant::fromValue(std::move(members)); }

// An absent value leaves out the key instead of writing null; a present but empty text still gets
// its key.
void addIf(JsonMembers& members, const QString& key, const std::optional<QString>& value)
{
    if (value)
        members.emplace_back(key, *value);
}

// The standard encoder writes a QVariantMap as an object, ordered by key. No answers give {}, not
// a missing member.
QVariant answersObject(const QMap<QString, QString>& answers)
{
    QVariantMap map;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

JsonMembers members(const AuthClientEvent& e)
{
    return { { u"type"_s, u"auth"_s }, { u"token"_s, e.token } };
}

JsonMembers members(const StartSessionEvent& e)
{
    return { { u"type"_s, u"start_session"_s }, { u"sessionId"_s, e.sessionId } };
}

JsonMembers members(const UserInputEvent& e)
{
    JsonMembers m { { u"type"_s, u"user_input"_s }, { u"sessionId"_s, e.sessionId },
        { u"text"_s, e.text } };
    // Appended step by step, so that a locale lands between text and messageId.
    addIf(m, u"locale"_s, e.locale);
    m.emplace_back(u"messageId"_s, e.messageId);
    if (!e.attachments.empty()) {
        QVariantList list;
        for (const WireAttachment& a : e.attachments)
            list.append(nested({ { u"mime"_s, a.mime }, { u"dataBase64"_s, a.dataBase64 } }));
        m.emplace_back(u"attachments"_s, list);
    }
    return m;
}

JsonMembers members(const EditUserMessageEvent& e)
{
    JsonMembers m { { u"type"_s, u"edit_user_message"_s }, { u"sessionId"_s, e.sessionId },
        { u"targetId"_s, e.targetId }, { u"newId"_s, e.newId }, { u"newText"_s, e.newText } };
    addIf(m, u"locale"_s, e.locale);
    return m;
}

JsonMembers members(const CancelEvent& e)
{
    return { { u"type"_s, u"cancel"_s }, { u"sessionId"_s, e.sessionId } };
}

JsonMembers members(const PermissionResponseEvent& e)
{
    JsonMembers m { { u"type"_s, u"permission_response"_s }, { u"sessionId"_s, e.sessionId },
        { u"requestId"_s, e.requestId }, { u"decision"_s, e.decision } };
    addIf(m, u"persistAs"_s, e.persistAs);
    return m;
}

JsonMembers members(const QuestionResponseEvent& e)
{
    return { { u"type"_s, u"question_response"_s }, { u"sessionId"_s, e.sessionId },
        { u"requestId"_s, e.requestId }, { u"answers"_s, answersObject(e.answers) } };
}

JsonMembers members(const ResumeSessionEvent& e)
{
    JsonMembers m { { u"type"_s, u"resume_session"_s }, { u"sessionId"_s, e.sessionId } };
    addIf(m, u"afterUuid"_s, e.afterUuid);
    return m;
}

JsonMembers members(const WechatConnectInitEvent&)
{
    return { { u"type"_s, u"wechat_connect_init"_s } };
}

JsonMembers members(const WechatConfigUpdateEvent& e)
{
    JsonMembers m { { u"type"_s, u"wechat_config_update"_s } };
    addIf(m, u"botId"_s, e.botId);
    // Written even when false. Without a botId the event is just type and enabled.
    m.emplace_back(u"enabled"_s, e.enabled);
    return m;
}

// Declared ahead because objects and values can contain each other.
QJsonValue jsonValue(const QVariant& value);

QJsonObject jsonObject(const JsonMembers& members)
{
    QJsonObject object;
    for (const auto& [key, value] : members)
        object.insert(key, jsonValue(value));
    return object;
}

QJsonValue jsonValue(const QVariant& value)
{
    // QJsonValue::fromVariant does not know JsonMembers and would not make an object of it, so
    // this type has to be caught first.
    if (value.metaType() == QMetaType::fromType<JsonMembers>())
        return jsonObject(value.value<JsonMembers>());
    // Lists are walked here because their elements may be JsonMembers, as the attachments of a
    // user message are.
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QJsonArray array;
        for (const QVariant& element : value.toList())
            array.append(jsonValue(element));
        return array;
    }
    return QJsonValue::fromVariant(value);
}

void writeValue(QByteArray& out, const QVariant& value);

void writeMembers(QByteArray& out, const JsonMembers& members)
{
    out += '{';
    bool first = true;
    for (const auto& [key, value] : members) {
        if (!first)
            out += ',';
        first = false;
        // The key goes through the value encoder as well, which adds its quotes and escapes.
        writeValue(out, key);
        out += ':';
        writeValue(out, value);
    }
    out += '}';
}

void writeValue(QByteArray& out, const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<JsonMembers>()) {
        writeMembers(out, value.value<JsonMembers>());
        return;
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        out += '[';
        bool first = true;
        for (const QVariant& element : value.toList()) {
            if (!first)
                out += ',';
            first = false;
            writeValue(out, element);
        }
        out += ']';
        return;
    }
    // Scalars and plain maps go through the standard encoder; a one-element array is the
    // smallest document that can hold any value, and its brackets are cut off again.
    const QByteArray array
        = QJsonDocument(QJsonArray { QJsonValue::fromVariant(value) }).toJson(QJsonDocument::Compact);
    // For true the array text is [true], 6 bytes; the 4 bytes from index 1 leave true. This relies
    // on the compact form, which adds no white space or line end around the brackets.
    out += QByteArrayView(array).sliced(1, array.size() - 2);
}

} // namespace

JsonMembers clientEventMembers(const ClientEvent& event)
{
    // The overload is chosen at compile time, so a record added to ClientEvent without its own
    // members function does not build.
    return std::visit([](const auto& record) { return members(record); }, event);
}

QJsonObject toJson(const ClientEvent& event) { return jsonObject(clientEventMembers(event)); }

QByteArray encodeClientEvent(const ClientEvent& event)
{
    QByteArray out;
    // A CancelEvent for session s1 becomes {"type":"cancel","sessionId":"s1"}; a QJsonObject would
    // put sessionId first.
    writeMembers(out, clientEventMembers(event));
    return out;
}

} // namespace orvane
