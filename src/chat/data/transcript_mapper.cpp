/*
 * Converts decoded transcript entries into chat messages and filters out those a conversation
 * already shows. toMessages treats tool entries apart from the rest: a malformed tool entry fails
 * the whole conversion, while other entries that give no message are skipped. The result can
 * therefore be shorter than the input, and positions in the two lists need not match. Both methods
 * work on their arguments alone and keep no state.
 */
#include "chat/data/transcript_mapper.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace orvane {

using namespace Qt::StringLiterals;

namespace {

// Tells a missing or non-string member (nothing) from an empty string (a value), so callers decide
// what empty means.
std::optional<QString> stringMember(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<ChatMessage> toolMessage(const TranscriptEntry& entry)
{
    if (!entry.message.isObject())
        return std::nullopt;
    const QJsonObject m = entry.message.toObject();
    const std::optional<QString> description = stringMember(m, "description"_L1);
    const bool isError = m.value("isError"_L1).toBool(false);
    // A missing or empty description gives the text "Tool result", so a tool message always has
    // text. Without a boolean `isError` the tool counts as completed, not errored.
    return ChatMessage(entry.uuid, MessageRole::Tool,
        { .text = description && !description->isEmpty() ? *description : u"Tool result"_s,
            .toolCompleted = !isError,
            .toolErrored = isError,
            .toolName = stringMember(m, "toolName"_L1),
            .toolUseId = stringMember(m, "tool_use_id"_L1),
            .visualPackageJson = stringMember(m, "visualPackage"_L1) });
}

// Accepts three shapes: a plain string, an object whose "content" is a string, and an object whose
// "content" is an array of blocks. Text blocks "a" and "b" with an image block between them give
// "a\nb". Any other shape gives an empty text, and toMessages then skips the entry.
QString textOf(const QJsonValue& message)
{
    if (message.isString())
        return message.toString();
    const QJsonValue content = message.toObject().value("content"_L1);
    if (content.isString())
        return content.toString();
    if (!content.isArray())
        return {};
    QStringList parts;
    const QJsonArray blocks = content.toArray();
    for (const QJsonValue block : blocks) {
        const QJsonObject b = block.toObject();
        if (b.value("type"_L1).toString() == "text"_L1 && b.value("text"_L1).isString())
            parts.append(b.value("text"_L1).toString());
    }
    return parts.join(u'\n');
}

// Takes the first attachment that has a string type and non-empty data; later ones are ignored.
std::optional<ImageAttachment> imageOf(const QJsonValue& message)
{
    const QJsonArray attachments = message.toObject().value("attachments"_L1).toArray();
    for (const QJsonValue element : attachments) {
        const QJsonObject a = element.toObject();
        const QJsonValue mime = a.value("mime"_L1);
        const QJsonValue data = a.value("dataBase64"_L1);
        if (mime.isString() && data.isString() && !data.toString().isEmpty())
            return ImageAttachment(mime.toString(), data.toString());
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<ChatMessage>> TranscriptMapper::toMessages(
    const std::vector<TranscriptEntry>& entries)
{
    std::vector<ChatMessage> messages;
    messages.reserve(entries.size());
    for (const TranscriptEntry& entry : entries) {
        // This comes before the tool branch, so a tool entry without a message is skipped and does
        // not fail the page.
        if (entry.message.isUndefined())
            continue;
        if (entry.type == "tool"_L1) {
            std::optional<ChatMessage> tool = toolMessage(entry);
            if (!tool)
                return std::nullopt;
            messages.push_back(std::move(*tool));
            continue;
        }
        const std::optional<MessageRole> role = messageRoleFromName(entry.type);
        if (!role || *role == MessageRole::Verify || *role == MessageRole::Tool)
            continue;
        QString text = textOf(entry.message);
        if (text.isEmpty())
            continue;
        std::optional<QDateTime> createdAt;
        if (entry.timestamp > 0)
            createdAt = QDateTime::fromMSecsSinceEpoch(entry.timestamp);
        messages.emplace_back(entry.uuid, *role,
            ChatMessageOptions { .createdAt = createdAt,
                .image = imageOf(entry.message),
                .text = std::move(text) });
    }
    return messages;
}

std::vector<ChatMessage> TranscriptMapper::withoutRecentDuplicates(
    std::vector<ChatMessage> mapped, const MessageList& conversation)
{
    // With 30 messages the check covers indexes 18 to 29; with 5 the difference is -7 and the
    // maximum makes it start at 0.
    const int from = std::max(0, conversation.size() - kRecentWindow);
    const auto arrivedLive = [&](const ChatMessage& m) {
        for (int i = from; i < conversation.size(); ++i) {
            const ChatMessage& local = conversation.at(i);
            // Ids play no part, so two separate messages with the same role and the text "ok"
            // count as one within the window.
            if (local.role == m.role && local.text == m.text)
                return true;
        }
        return false;
    };
    mapped.erase(std::remove_if(mapped.begin(), mapped.end(), arrivedLive), mapped.end());
    return mapped;
}

} // namespace orvane
