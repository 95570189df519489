/*
 * Keeps the open WebSocket clients, signs them in and routes their JSON messages to handlers that
 * work on stored conversations and running turns. A message enters through onText, which lets only
 * "auth" through until the connection has a principal and rechecks the stored session for the
 * other types; the handlers then check fields and ownership. Two maps keyed by conversation id tie
 * the parts together: m_followers says who gets live events through deliver, and m_turns holds the
 * turn that cancel, answer and resume reach. Notices of changed conversations go separately,
 * through notifyIdentity, to the owner's connections.
 */
#include "live_hub.h"

#include "ids.h"
#include "kernel_options.h"
#include "scenario.h"
#include "store.h"
#include "turn.h"
#include "wechat_simulator.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// The simulator is a child of the hub and is deleted with it, so its callback may capture this.
// Revocations arrive as a signal, so open sockets are ended without waiting for their next
// message.
LiveHub::LiveHub(KernelStore& store, AuthService& auth, const KernelOptions& options,
    Scenario* scenario, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_auth(auth)
    , m_options(options)
    , m_scenario(scenario)
    , m_agent(options.streamRate, options.benchRate, options.benchAnswer)
    , m_journal(AnswerJournal::folderFor(options.dataFile))
    , m_wechat(new WechatSimulator(options, this)) {
    connect(&m_auth, &AuthService::sessionsRevoked, this, &LiveHub::onRevoked);
    m_wechat->onLinked = [this](LiveConnection* connection) { openWechatConversation(connection); };
}

// Needs a signed-in connection, because the principal is dereferenced without a test. The id is
// derived from the identity, so linking again finds the same row. The row goes in before its first
// entry, and a failed insert leaves neither an entry nor a notification.
void LiveHub::openWechatConversation(LiveConnection* connection) {
    // One conversation per identity carries the channel's messages; it is marked "wechat".
    const Principal& principal = *connection->principal();
    const QString id = kWechatConversationPrefix + principal.identity.id;
    // With true the lookup also returns rows that the plain lookup leaves out, so a hidden
    // conversation counts as present and is not created again.
    if (m_store.conversation(id, true))
        return; // kept from an earlier link (nobody else can take the id: the prefix is reserved)
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    ConversationRecord record;
    record.id = id;
    record.identityId = principal.identity.id;
    record.tenantId = principal.identity.tenantId;
    record.title = u"WeChat"_s;
    record.channel = u"wechat"_s;
    record.createdMs = record.lastSeenMs = now;
    if (!m_store.insertConversation(record))
        return;
    EntryRecord entry;
    entry.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    entry.conversationId = id;
    entry.type = u"system"_s;
    entry.timestampMs = now;
    entry.message = QJsonObject { { u"content"_s,
        u"WeChat is linked. Messages to the Wrenlet bot appear here."_s } };
    m_store.appendEntry(entry);
    conversationChanged(principal.identity.id, principal.identity.tenantId, id, u"INSERT"_s);
}

LiveHub::~LiveHub() = default;

// Takes over the socket and wraps it in a child of the hub; m_connections holds plain pointers
// that onClosed must remove. Until handleAuth succeeds there is no principal, so identity notices
// and the per-identity limit pass the connection over.
void LiveHub::adopt(std::unique_ptr<QWebSocket> socket) {
    auto* connection = new LiveConnection(std::move(socket), m_options, this);
    m_connections.append(connection);
    connect(connection, &LiveConnection::textReceived, this,
        [this, connection](const QString& text) { onText(connection, text); });
    connect(connection, &LiveConnection::binaryReceived, connection, [connection] {
        connection->sendError(u"malformed_message"_s, u"Binary messages are not accepted"_s);
        if (!connection->principal())
            connection->close();
    });
    connect(
        connection, &LiveConnection::closed, this, [this, connection] { onClosed(connection); });
}

// Undoes what adopt and follow set up. The connection's followed() set mirrors m_followers, so
// walking it finds each list that holds the connection and leaves no dangling pointer for deliver
// to use.
void LiveHub::onClosed(LiveConnection* connection) {
    m_connections.removeAll(connection);
    for (const QString& id : std::as_const(connection->followed())) {
        auto it = m_followers.find(id);
        if (it == m_followers.end())
            continue;
        it->removeAll(connection);
        // Erasing empty lists keeps the map limited to conversations that someone follows.
        if (it->isEmpty())
            m_followers.erase(it);
    }
    // Turns keep running: they belong to the conversation, not to this socket.
    connection->deleteLater();
}

// An empty authSessionId ends all connections of the identity. Otherwise only those signed in with
// that session are ended: with sessions A and B open, a revocation naming A leaves B connected.
void LiveHub::onRevoked(const QString& identityId, const QString& authSessionId) {
    // A copy: closing a connection may remove it from the list.
    const QList<LiveConnection*> connections = m_connections;
    for (LiveConnection* connection : connections) {
        const auto& principal = connection->principal();
        if (!principal)
            continue;
        const bool hit = authSessionId.isEmpty() ? principal->identity.id == identityId
                                                 : principal->authSessionId == authSessionId;
        if (hit)
            connection->rejectToken(u"The session has ended"_s);
    }
}

// The order of checks matters: shape, then "auth", then sign-in, then the stored session. The
// handlers rely on it and dereference the principal without testing it.
void LiveHub::onText(LiveConnection* connection, const QString& text) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Text that fails to parse gives a null document, which is not an object either, so this one
    // test covers broken JSON and top-level arrays.
    if (!doc.isObject()) {
        connection->sendError(u"malformed_message"_s, u"Messages must be JSON objects"_s);
        // Before sign-in nothing but "auth" is worth keeping the socket open for.
        if (!connection->principal())
            connection->close();
        return;
    }
    const QJsonObject event = doc.object();
    const QJsonValue typeValue = event.value(u"type"_s);
    if (!typeValue.isString()) {
        connection->sendError(u"malformed_message"_s, u"\"type\" must be a string"_s);
        if (!connection->principal())
            connection->close();
        return;
    }
    const QString type = typeValue.toString();

    if (type == u"auth"_s) {
        handleAuth(connection, event);
        return;
    }
    if (!connection->principal()) {
        connection->sendError(u"auth_required"_s, u"The first message must be \"auth\""_s);
        connection->close();
        return;
    }
    // Sign-out elsewhere or a password change ends the session even before the token expires.
    if (!m_store.authSessionActive(connection->principal()->authSessionId)) {
        connection->rejectToken(u"The session has ended"_s);
        return;
    }

    if (type == u"start_session"_s)
        handleStart(connection, event);
    else if (type == u"user_input"_s)
        handleInput(connection, event, false);
    else if (type == u"edit_user_message"_s)
        handleInput(connection, event, true);
    else if (type == u"cancel"_s)
        handleCancel(connection, event);
    else if (type == u"permission_response"_s || type == u"question_response"_s)
        handleAnswer(connection, event);
    else if (type == u"resume_session"_s)
        handleResume(connection, event);
    else if (type == u"wechat_connect_init"_s)
        m_wechat->connectInit(connection);
    else if (type == u"wechat_config_update"_s)
        m_wechat->configUpdate(connection, event);
    else
        connection->sendError(u"unknown_event"_s, u"Unknown event type \"%1\""_s.arg(type));
}

// Serves both the first sign-in and a later renewal. A token that is not a string is refused like
// an invalid one, and setPrincipal comes after all the checks, so a refused sign-in never gives
// the connection an identity.
void LiveHub::handleAuth(LiveConnection* connection, const QJsonObject& event) {
    const QJsonValue token = event.value(u"token"_s);
    const auto principal
        = token.isString() ? m_auth.authenticate(token.toString().toUtf8()) : std::nullopt;
    if (!principal) {
        connection->rejectToken(u"The access token is invalid or expired"_s);
        return;
    }
    // A second "auth" on an open connection swaps in a fresh token for the same identity.
    if (connection->principal() && connection->principal()->identity.id != principal->identity.id) {
        connection->rejectToken(u"A connection cannot change identity"_s);
        return;
    }
    // Only a first sign-in is counted, as a renewal already holds its place. The connection has no
    // principal yet and so does not count itself: with a limit of 3, the third socket sees 2 open
    // and passes, the fourth sees 3 and is closed.
    if (!connection->principal()) {
        const auto open = std::count_if(m_connections.cbegin(), m_connections.cend(),
            [&](LiveConnection* other) {
                return other->principal() && other->principal()->identity.id == principal->identity.id;
            });
        if (open >= m_options.maxSocketsPerIdentity) {
            connection->sendError(u"too_many_connections"_s,
                u"This account has %1 live connections open already"_s.arg(open));
            connection->close();
            return;
        }
    }
    connection->setPrincipal(*principal);
    connection->send(
        QJsonObject { { u"type"_s, u"auth_ack"_s }, { u"tenantId"_s, principal->identity.tenantId },
            { u"principal"_s, principal->identity.id } });
}

// The gate for events about an existing conversation. It sends the error itself, so callers just
// return when they get nothing.
std::optional<QString> LiveHub::ownedConversation(
    LiveConnection* connection, const QJsonObject& event) {
    BodyFields fields(event);
    const auto sessionId = fields.string(u"sessionId"_s, true);
    if (!fields.ok()) {
        connection->sendError(u"invalid_event"_s, fields.message());
        return std::nullopt;
    }
    const auto conversation = m_store.conversation(*sessionId);
    if (!conversation || conversation->identityId != connection->principal()->identity.id) {
        // Another identity's conversation reads exactly like a missing one.
        connection->sendError(u"session_not_found"_s, u"No such conversation"_s, *sessionId);
        return std::nullopt;
    }
    return *sessionId;
}

// The insert decides whether the id is free, and nothing is announced unless it succeeds. The id's
// format and the reserved prefix are not tested here; callers must do that first, as handleStart
// and handleInput do.
bool LiveHub::openConversation(LiveConnection* connection, const QString& id) {
    const Principal& principal = *connection->principal();
    ConversationRecord record;
    record.id = id;
    record.identityId = principal.identity.id;
    record.tenantId = principal.identity.tenantId;
    record.createdMs = record.lastSeenMs = nowMs();
    if (!m_store.insertConversation(record)) {
        connection->sendError(u"session_conflict"_s, u"This conversation id is taken"_s, id);
        return false;
    }
    conversationChanged(
        principal.identity.id, principal.identity.tenantId, id, u"INSERT"_s, connection);
    return true;
}

// Updates both sides together: the set that onClosed walks and the list that deliver walks. The
// early return keeps the list free of duplicates, since a connection listed twice would get each
// event twice.
void LiveHub::follow(LiveConnection* connection, const QString& conversationId) {
    if (connection->followed().contains(conversationId))
        return;
    connection->followed().insert(conversationId);
    m_followers[conversationId].append(connection);
}

// Opens a new conversation or rejoins the caller's own, so repeating the message just answers
// "session_ready" again. Following comes before that reply, so a client that has seen it is
// already registered for live events.
void LiveHub::handleStart(LiveConnection* connection, const QJsonObject& event) {
    BodyFields fields(event);
    const auto sessionId = fields.string(u"sessionId"_s, true);
    if (!fields.ok() || !validId(*sessionId)) {
        connection->sendError(
            u"invalid_event"_s, fields.ok() ? u"Bad \"sessionId\""_s : fields.message());
        return;
    }
    if (reservedConversationId(*sessionId)) {
        connection->sendError(u"invalid_event"_s,
            u"Conversation ids starting with \"%1\" are reserved"_s.arg(kWechatConversationPrefix),
            *sessionId);
        return;
    }
    const Principal& principal = *connection->principal();
    const auto existing = m_store.conversation(*sessionId, true);
    if (existing) {
        // A row found only by the lookup with true keeps its id taken, even for its own identity.
        // The error is the same as for another identity's conversation, so the client cannot tell
        // the two apart.
        if (existing->identityId != principal.identity.id || !m_store.conversation(*sessionId)) {
            connection->sendError(
                u"session_conflict"_s, u"This conversation id is taken"_s, *sessionId);
            return;
        }
    } else if (!openConversation(connection, *sessionId)) {
        return;
    }
    follow(connection, *sessionId);
    connection->send(
        QJsonObject { { u"type"_s, u"session_ready"_s }, { u"sessionId"_s, *sessionId } });
}

void LiveHub::handleCancel(LiveConnection* connection, const QJsonObject& event) {
    const auto sessionId = ownedConversation(connection, event);
    if (!sessionId)
        return;
    // Cancelling a turn that has just ended is a harmless race; nothing to answer.
    if (const QPointer<Turn> turn = m_turns.value(*sessionId))
        turn->cancel();
}

// Checks the fields, then ownership, and leaves it to the turn to say whether the request is
// pending. For a question response decision stays empty, so it may be read only where permission
// is true.
void LiveHub::handleAnswer(LiveConnection* connection, const QJsonObject& event) {
    const QString type = event.value(u"type"_s).toString();
    const bool permission = type == u"permission_response"_s;
    BodyFields fields(event);
    const auto requestId = fields.string(u"requestId"_s, true);
    std::optional<QString> decision;
    if (permission) {
        decision = fields.string(u"decision"_s, true);
        const auto persistAs = fields.string(u"persistAs"_s, false);
        // Testing ok() first ensures that decision is present before it is dereferenced.
        if (fields.ok() && *decision != u"allow"_s && *decision != u"deny"_s)
            fields.fail(u"\"decision\" must be \"allow\" or \"deny\""_s);
        if (fields.ok() && persistAs && *persistAs != u"once"_s && *persistAs != u"session"_s
            && *persistAs != u"always"_s)
            fields.fail(u"\"persistAs\" must be \"once\", \"session\" or \"always\""_s);
    } else if (!event.value(u"answers"_s).isObject()) {
        fields.fail(u"\"answers\" must be an object"_s);
    }
    if (!fields.ok()) {
        connection->sendError(
            u"invalid_event"_s, fields.message(), event.value(u"sessionId"_s).toString());
        return;
    }
    const auto sessionId = ownedConversation(connection, event);
    if (!sessionId)
        return;
    const QPointer<Turn> turn = m_turns.value(*sessionId);
    if (!turn || !turn->answer(type, *requestId, event)) {
        // Not tied to the session id: the running turn (if any) goes on.
        connection->sendError(
            u"unknown_request"_s, u"No pending request %1 in this conversation"_s.arg(*requestId));
        return;
    }
    // The identity's other connections are told whether or not they follow the conversation, so
    // they learn that the request is settled. The answering connection is skipped, and question
    // responses send no such notice.
    if (permission) {
        const QJsonObject resolved { { u"type"_s, u"permission_resolved"_s },
            { u"sessionId"_s, *sessionId }, { u"requestId"_s, *requestId },
            { u"decision"_s, *decision }, { u"source"_s, u"user"_s } };
        notifyIdentity(connection->principal()->identity.id, resolved,
            [connection](LiveConnection* other) { return other == connection; });
    }
}

// Sends the running turn's missed events first and "session_resumed" last, which marks the end of
// the backlog. Without a running turn only the latter is sent, and its messageCount tells the
// client how much is stored.
void LiveHub::handleResume(LiveConnection* connection, const QJsonObject& event) {
    BodyFields fields(event);
    const auto afterUuid = fields.string(u"afterUuid"_s, false);
    if (!fields.ok()) {
        connection->sendError(u"invalid_event"_s, fields.message());
        return;
    }
    const auto sessionId = ownedConversation(connection, event);
    if (!sessionId)
        return;
    // A socket that already follows the conversation has had every event: replaying the backlog
    // again would only let a client that does not read make the kernel buffer it over and over.
    const bool following = connection->followed().contains(*sessionId);
    // Must stay after following is read; otherwise that flag would be true for every caller and
    // the backlog would never be sent.
    follow(connection, *sessionId);
    const QPointer<Turn> turn = m_turns.value(*sessionId);
    if (turn && !following) {
        for (const QJsonObject& missed : turn->eventsAfter(afterUuid.value_or(QString())))
            connection->send(missed);
    }
    const auto conversation = m_store.conversation(*sessionId);
    QJsonObject resumed { { u"type"_s, u"session_resumed"_s }, { u"sessionId"_s, *sessionId },
        { u"messageCount"_s, conversation ? conversation->messageCount : 0 } };
    if (afterUuid)
        resumed.insert(u"deltaFromUuid"_s, *afterUuid);
    connection->send(resumed);
}

// With no followers the event is dropped here. A client that comes back while the turn runs gets
// what it missed through handleResume.
void LiveHub::deliver(const QString& conversationId, const QJsonObject& event) {
    const auto it = m_followers.constFind(conversationId);
    if (it == m_followers.cend())
        return;
    // Serialised once, whatever the number of followers.
    const QString text = QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
    for (LiveConnection* connection : *it)
        connection->sendText(text);
}

// Walks all connections rather than followers, so it also reaches clients that do not have the
// conversation open. The skip function is called without a test, so it must not be empty.
void LiveHub::notifyIdentity(const QString& identityId, const QJsonObject& event,
    const std::function<bool(LiveConnection*)>& skip) {
    for (LiveConnection* connection : std::as_const(m_connections)) {
        const auto& principal = connection->principal();
        if (principal && principal->identity.id == identityId && !skip(connection))
            connection->send(event);
    }
}

// A null origin matches no connection, so all of the identity's connections are told. Both rowId
// and sessionId carry the conversation id, because the changed row is the conversation itself.
void LiveHub::conversationChanged(const QString& identityId, const QString& tenantId,
    const QString& conversationId, const QString& op, LiveConnection* origin) {
    const QJsonObject event { { u"type"_s, u"tenant_event"_s }, { u"kind"_s, u"session_changed"_s },
        { u"tenantId"_s, tenantId }, { u"rowId"_s, conversationId },
        { u"sessionId"_s, conversationId }, { u"op"_s, op } };
    notifyIdentity(identityId, event, [origin](LiveConnection* other) { return other == origin; });
}

// Sends two events: one names the newest entry, the other the conversation. Call it after the
// entry is stored, because the entry's uuid is read from the store at this moment.
void LiveHub::notifyTranscript(const QString& identityId, const QString& tenantId,
    const QString& conversationId, LiveConnection* origin) {
    const QJsonObject event { { u"type"_s, u"tenant_event"_s },
        { u"kind"_s, u"transcript_appended"_s }, { u"tenantId"_s, tenantId },
        { u"rowId"_s, m_store.lastEntryUuid(conversationId) }, { u"sessionId"_s, conversationId },
        { u"op"_s, u"INSERT"_s } };
    // Followers of the conversation already have it from the live stream.
    const auto skip = [&](LiveConnection* other) {
        return other == origin || other->followed().contains(conversationId);
    };
    notifyIdentity(identityId, event, skip);
    notifyIdentity(identityId,
        QJsonObject { { u"type"_s, u"tenant_event"_s }, { u"kind"_s, u"session_changed"_s },
            { u"tenantId"_s, tenantId }, { u"rowId"_s, conversationId },
            { u"sessionId"_s, conversationId }, { u"op"_s, u"UPDATE"_s } },
        skip);
}

// Only stops the turn. The finished handler in startTurn does the clean-up and checks that the
// conversation still exists before it sends notices.
void LiveHub::conversationDeleted(const QString& conversationId) {
    if (const QPointer<Turn> turn = m_turns.value(conversationId))
        turn->cancel();
}

// Turns are cancelled while the sockets are still open, so followers can receive what a cancelled
// turn sends. Both loops walk copies, because cancelling may remove entries from m_turns and
// closing may remove connections from the list.
void LiveHub::shutdown() {
    const auto turns = m_turns.values();
    for (const QPointer<Turn>& turn : turns)
        if (turn)
            turn->cancel();
    const QList<LiveConnection*> connections = m_connections;
    for (LiveConnection* connection : connections)
        connection->close();
}

} // namespace kernel
