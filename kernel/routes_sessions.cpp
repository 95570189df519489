/*
 * Serves a caller's own conversations over HTTP: a paged list, one conversation, rename and pin,
 * delete, and a paged transcript. registerSessionRoutes() binds the handlers behind authed(),
 * which hands each of them the caller as a Principal. Routes that take an id go through owned()
 * before anything else, so that check decides who may read or change a conversation. Both paged
 * routes ask the store for one row more than the page holds, to learn whether another page
 * follows. Changes go to the store first and are then announced through the hub.
 */
#include "kernel_context.h"
#include "live_hub.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

constexpr int kSessionPage = 100;
constexpr int kTranscriptPage = 50;

// The list, the single conversation and the PATCH reply all use this, so a change here shows in
// all three. Optional texts are left out when null; an empty but non-null title would still be
// sent.
QJsonObject sessionJson(const ConversationRecord& c) {
    QJsonObject out { { u"sessionId"_s, c.id } };
    if (!c.title.isNull())
        out.insert(u"title"_s, c.title);
    if (!c.firstPrompt.isNull())
        out.insert(u"firstPrompt"_s, c.firstPrompt);
    out.insert(u"lastSeenAt"_s, isoTime(c.lastSeenMs));
    out.insert(u"createdAt"_s, isoTime(c.createdMs));
    out.insert(u"messageCount"_s, c.messageCount);
    if (!c.channel.isNull())
        out.insert(u"channel"_s, c.channel);
    out.insert(u"pinned"_s, c.pinned);
    return out;
}

QJsonObject entryJson(const EntryRecord& e) {
    QJsonObject out { { u"uuid"_s, e.uuid } };
    if (!e.parentUuid.isNull())
        out.insert(u"parentUuid"_s, e.parentUuid);
    out.insert(u"type"_s, e.type);
    // Goes out as a plain number of milliseconds, unlike the session times, which pass through
    // isoTime().
    out.insert(u"timestamp"_s, e.timestampMs);
    if (!e.message.isUndefined() && !e.message.isNull())
        out.insert(u"message"_s, e.message);
    return out;
}

// Packs a row's place in the list into URL-safe base64 of a JSON array, for example
// [true,"1700000000000","abc"]. The parts, their order and the time being a string must stay in
// step with decodeCursor(), which refuses any other shape.
QString encodeCursor(const ConversationRecord& c) {
    const QJsonArray key { c.pinned, QString::number(c.lastSeenMs), c.id };
    return QString::fromLatin1(
        QJsonDocument(key)
            .toJson(QJsonDocument::Compact)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<ConversationCursor> decodeCursor(const QString& text) {
    const auto bytes = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    const QJsonArray key = QJsonDocument::fromJson(*bytes).array();
    bool ok = false;
    // This can run before the size check because at() gives an undefined value past the end.
    // toString() turns that, or a JSON number, into an empty string, and toLongLong() then sets ok
    // to false.
    const qint64 ms = key.at(1).toString().toLongLong(&ok);
    if (key.size() != 3 || !key.at(0).isBool() || !ok || !key.at(2).isString())
        return std::nullopt;
    return ConversationCursor { key.at(0).toBool(), ms, key.at(2).toString() };
}

// The four routes that take an id share this reply, so a caller cannot tell a missing conversation
// from one that belongs to someone else.
HttpReply notFound() {
    return HttpReply::error(404, u"session_not_found"_s, u"No such conversation"_s);
}

// The caller's own, undeleted conversation; anyone else's reads as missing.
std::optional<ConversationRecord> owned(
    KernelStore& store, const QString& id, const Principal& who) {
    // Nothing here looks at deletion; this relies on the store not returning deleted
    // conversations.
    auto conversation = store.conversation(id);
    if (!conversation || conversation->identityId != who.identity.id)
        return std::nullopt;
    return conversation;
}

HttpReply list(KernelStore& store, const HttpRequestData& request, const Principal& who) {
    HttpReply error;
    const auto limit = readLimit(request.query, kSessionPage, kSessionPage, error);
    if (!limit)
        return error;
    std::optional<ConversationCursor> after;
    if (request.query.hasQueryItem(u"cursor"_s)) {
        after = decodeCursor(request.query.queryItemValue(u"cursor"_s));
        if (!after)
            return HttpReply::error(400, u"invalid_cursor"_s, u"Unknown cursor"_s);
    }
    // With a limit of 20 this asks for 21 rows. Getting 21 means another page follows, and the
    // extra row is dropped; 20 or fewer means this is the last page.
    QList<ConversationRecord> rows = store.conversationsPage(who.identity.id, after, *limit + 1);
    const bool more = rows.size() > *limit;
    if (more)
        rows.removeLast();
    QJsonArray items;
    for (const ConversationRecord& row : rows)
        items.append(sessionJson(row));
    QJsonObject out { { u"items"_s, items } };
    // Taken after the extra row is gone, so it names the last row the client received and the next
    // page starts with the dropped one.
    if (more)
        out.insert(u"nextCursor"_s, encodeCursor(rows.last()));
    return HttpReply::json(out);
}

HttpReply patch(KernelContext& context, const HttpRequestData& request, const Principal& who) {
    const auto conversation = owned(context.store, request.args[0], who);
    if (!conversation)
        return notFound();
    HttpReply error;
    auto body = BodyFields::parse(request.body, error);
    if (!body)
        return error;
    const auto title = body->string(u"title"_s, false);
    const auto pinned = body->boolean(u"pinned"_s, false);
    // The checks run only while nothing has failed, so an earlier, more precise error about a
    // field is not followed by this general one.
    if (body->ok() && !title && !pinned)
        body->fail(u"Send \"title\" or \"pinned\""_s);
    // The length is counted before trimming, in UTF-16 units: 199 letters with a space on either
    // side make 201 and are refused.
    if (body->ok() && title && (title->trimmed().isEmpty() || title->size() > 200))
        body->fail(u"\"title\" must hold 1 to 200 characters"_s);
    if (!body->ok())
        return body->error();
    // Both fields have been checked by now, so a bad title cannot leave a request half applied
    // with only the pin changed.
    if (title)
        context.store.setTitle(conversation->id, title->trimmed());
    // Tests whether the field was sent, not its value; sending false unpins.
    if (pinned)
        context.store.setPinned(conversation->id, *pinned);
    context.hub.conversationChanged(
        who.identity.id, who.identity.tenantId, conversation->id, u"UPDATE"_s);
    // Read again because the record from owned() is a copy taken before the writes and still holds
    // the old title and pin.
    return HttpReply::json(sessionJson(*context.store.conversation(conversation->id)));
}

HttpReply transcript(KernelStore& store, const HttpRequestData& request, const Principal& who) {
    const auto conversation = owned(store, request.args[0], who);
    if (!conversation)
        return notFound();
    HttpReply error;
    const auto limit = readLimit(request.query, kTranscriptPage, 100, error);
    if (!limit)
        return error;
    // A missing or empty direction is accepted and pages forwards, like "after".
    const QString direction = request.query.queryItemValue(u"direction"_s);
    if (!direction.isEmpty() && direction != u"before"_s && direction != u"after"_s)
        return HttpReply::error(
            400, u"invalid_request"_s, u"\"direction\" must be \"before\" or \"after\""_s);
    std::optional<qint64> cursor;
    if (request.query.hasQueryItem(u"cursor"_s)) {
        // The cursor is an entry's uuid, which the store turns into a sequence number within this
        // conversation.
        cursor = store.entrySeq(conversation->id, request.query.queryItemValue(u"cursor"_s));
        if (!cursor)
            return HttpReply::error(
                400, u"invalid_cursor"_s, u"The cursor is not an entry of this conversation"_s);
    }

    const bool before = direction == u"before"_s;
    QList<EntryRecord> rows = before ? store.entriesBefore(conversation->id, cursor, *limit + 1)
                                     : store.entriesAfter(conversation->id, cursor, *limit + 1);
    // The extra row sits at the far end of the direction of travel. With limit 2, going back from
    // entry 5 of 5 fetches 2, 3, 4; entry 2 is dropped, the page is 3, 4 and the next cursor is 3.
    // Going forwards, the last row is dropped instead.
    const bool more = rows.size() > *limit;
    if (more) {
        if (before)
            rows.removeFirst();
        else
            rows.removeLast();
    }
    QJsonArray entries;
    for (const EntryRecord& row : rows)
        entries.append(entryJson(row));
    QJsonObject out { { u"entries"_s, entries } };
    // Pages are always oldest first; the cursor points past the page in its direction.
    if (more)
        out.insert(u"nextCursor"_s, before ? rows.first().uuid : rows.last().uuid);
    return HttpReply::json(out);
}

} // namespace

void registerSessionRoutes(KernelHttpServer& server, KernelContext& context) {
    // The handlers capture the store and the context by reference, so both must live as long as
    // the server can call the routes.
    KernelStore& store = context.store;
    server.route(u"GET"_s, u"/v1/sessions"_s,
        authed(context, [&store](const HttpRequestData& request, const Principal& who) {
            return list(store, request, who);
        }));
    server.route(u"GET"_s, u"/v1/sessions/{}"_s,
        authed(context, [&store](const HttpRequestData& request, const Principal& who) {
            const auto conversation = owned(store, request.args[0], who);
            if (!conversation)
                return notFound();
            QJsonObject detail = sessionJson(*conversation);
            // Only this reply carries a model, and it is the same for every conversation.
            detail.insert(u"model"_s, u"orvane-demo-agent"_s);
            return HttpReply::json(detail);
        }));
    server.route(u"PATCH"_s, u"/v1/sessions/{}"_s,
        authed(context, [&context](const HttpRequestData& request, const Principal& who) {
            return patch(context, request, who);
        }));
    server.route(u"DELETE"_s, u"/v1/sessions/{}"_s,
        authed(context, [&context](const HttpRequestData& request, const Principal& who) {
            const auto conversation = owned(context.store, request.args[0], who);
            if (!conversation)
                return notFound();
            // The id used in the hub calls below comes from the copy that owned() returned, so it
            // stays valid after the delete.
            context.store.softDeleteConversation(
                conversation->id, QDateTime::currentMSecsSinceEpoch());
            context.hub.conversationDeleted(conversation->id);
            context.hub.conversationChanged(
                who.identity.id, who.identity.tenantId, conversation->id, u"DELETE"_s);
            return HttpReply::noContent();
        }));
    server.route(u"GET"_s, u"/v1/sessions/{}/transcript"_s,
        authed(context, [&store](const HttpRequestData& request, const Principal& who) {
            return transcript(store, request, who);
        }));
}

} // namespace kernel
