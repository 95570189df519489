/*
 * Turns a user's message, new or edited, into a stored entry and a running turn, and accounts for
 * the tokens the turn uses. handleInput validates the event, settles the conversation, applies the
 * turn and token limits and stores the entry, then startTurn picks the steps and wires the turn's
 * signals to the followers. Each turn holds a reservation in m_reservedTokens and a place in
 * m_turnCounts from its start until its finished signal, when real usage is booked instead.
 * quotaRefusal reads those reservations both before a turn starts and when one continues after a
 * wait.
 */
#include "ids.h"
#include "kernel_options.h"
#include "live_hub.h"
#include "scenario.h"
#include "store.h"
#include "turn.h"
#include "usage_periods.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

constexpr qsizetype kMaxAttachments = 4;
// Compared with QString::size(), so it counts UTF-16 code units, and the text is measured before
// trimming.
constexpr qsizetype kMaxTextLength = 100000;

QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Checks the attachment list of a user_input; fills `error` on the first bad element.
QJsonArray readAttachments(
    const QJsonValue& value, QString& error, QString& firstMime, qsizetype& firstBytes) {
    // An empty result is not an error by itself: a missing or null list simply means no
    // attachments, so callers must look at error.
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray()) {
        error = u"\"attachments\" must be a list"_s;
        return {};
    }
    const QJsonArray list = value.toArray();
    if (list.size() > kMaxAttachments) {
        error = u"At most %1 attachments are accepted"_s.arg(kMaxAttachments);
        return {};
    }
    QJsonArray out;
    for (const QJsonValue& item : list) {
        const QJsonObject object = item.toObject();
        const QString mime = object.value(u"mime"_s).toString();
        const QString data = object.value(u"dataBase64"_s).toString();
        const auto bytes = QByteArray::fromBase64Encoding(
            data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // For an item that is not an object, toObject() gives an empty object, so the reads above
        // still work and the item is refused here. Empty data needs its own test because it
        // decodes without an error.
        if (!item.isObject() || !mime.startsWith(u"image/"_s) || data.isEmpty() || !bytes) {
            error = u"Attachments need an image \"mime\" and Base64 \"dataBase64\""_s;
            return {};
        }
        // An accepted mime is never empty, so only the first item is recorded. The size is that of
        // the decoded bytes: "AAAA" counts as 3, not 4.
        if (firstMime.isEmpty()) {
            firstMime = mime;
            firstBytes = bytes.decoded.size();
        }
        out.append(QJsonObject { { u"mime"_s, mime }, { u"dataBase64"_s, data } });
    }
    return out;
}

} // namespace

// The daily limit is checked first, so it is the one reported when both are reached, and a limit
// of 0 or less turns its check off. With a limit of 1000 and 700 tokens stored, 300 reserved
// tokens lead to a refusal, while 299 still pass.
std::optional<QJsonObject> LiveHub::quotaRefusal(
    const QString& identityId, const QString& sessionId) const {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Check {
        QString kind;
        QString period;
        qint64 limit;
        QDateTime resetAt;
    } checks[] = {
        { u"daily"_s, usage::dayPeriod(now), m_options.dailyTokenLimit, usage::dayReset(now) },
        { u"monthly"_s, usage::monthPeriod(now), m_options.monthlyTokenLimit,
            usage::monthReset(now) },
    };
    for (const Check& check : checks) {
        // What running turns have reserved counts as used, so that parallel turns cannot all
        // start below the limit and together go far beyond it.
        const qint64 used
            = m_store.usage(identityId, check.period) + m_reservedTokens.value(identityId);
        if (check.limit > 0 && used >= check.limit) {
            return QJsonObject {
                { u"type"_s, u"error"_s },
                { u"code"_s, u"quota_exceeded"_s },
                { u"kind"_s, check.kind },
                { u"message"_s, u"The %1 token limit is used up"_s.arg(check.kind) },
                { u"sessionId"_s, sessionId },
                { u"used"_s, used },
                { u"limit"_s, check.limit },
                { u"resetAt"_s, check.resetAt.toString(Qt::ISODate) },
            };
        }
    }
    return std::nullopt;
}

// An edit reads "newText" and needs "newId" and "targetId"; a new message reads "text", may omit
// "messageId" and may carry attachments.
void LiveHub::handleInput(LiveConnection* connection, const QJsonObject& event, bool edit) {
    BodyFields fields(event);
    const auto sessionId = fields.string(u"sessionId"_s, true);
    const auto text = fields.string(edit ? u"newText"_s : u"text"_s, true);
    const auto messageId = fields.string(edit ? u"newId"_s : u"messageId"_s, edit);
    const auto targetId = edit ? fields.string(u"targetId"_s, true) : std::nullopt;
    const auto locale = fields.string(u"locale"_s, false);
    QString attachmentError, imageMime;
    qsizetype imageBytes = 0;
    const QJsonArray attachments = edit
        ? QJsonArray()
        : readAttachments(event.value(u"attachments"_s), attachmentError, imageMime, imageBytes);
    if (fields.ok() && !attachmentError.isEmpty())
        fields.fail(attachmentError);
    // Each check tests ok() first, which keeps the first error and ensures that text and sessionId
    // are present before they are dereferenced. Blank text is accepted when there is an
    // attachment.
    if (fields.ok() && text->trimmed().isEmpty() && attachments.isEmpty())
        fields.fail(u"The message is empty"_s);
    if (fields.ok() && text->size() > kMaxTextLength)
        fields.fail(u"The message is too long"_s);
    if (fields.ok() && !validId(*sessionId))
        fields.fail(u"Bad \"sessionId\""_s);
    if (!fields.ok()) {
        connection->sendError(
            u"invalid_event"_s, fields.message(), event.value(u"sessionId"_s).toString());
        return;
    }

    const Principal& principal = *connection->principal();
    // The lookup with true also finds rows the plain one leaves out. Such an id goes on to
    // ownedConversation and is answered "session_not_found" instead of being opened anew.
    const auto existing = m_store.conversation(*sessionId, true);
    if (!existing) {
        if (edit) {
            connection->sendError(u"session_not_found"_s, u"No such conversation"_s, *sessionId);
            return;
        }
        if (reservedConversationId(*sessionId)) {
            connection->sendError(u"invalid_event"_s,
                u"Conversation ids starting with \"%1\" are reserved"_s.arg(
                    kWechatConversationPrefix),
                *sessionId);
            return;
        }
        // A first message without start_session still opens the conversation.
        if (!openConversation(connection, *sessionId))
            return;
    } else if (!ownedConversation(connection, event)) {
        return;
    }

    if (const QPointer<Turn> running = m_turns.value(*sessionId)) {
        if (!edit) {
            connection->sendError(
                u"turn_in_progress"_s, u"Wait for the answer or cancel it first"_s, *sessionId);
            return;
        }
        // Editing an earlier message supersedes the answer being written.
        running->cancel();
    }
    // Turns waiting for a permission or an answer count too: they are never timed out (the
    // approval dialog waits by design), so they are bounded by number instead.
    const int running = m_turnCounts.value(principal.identity.id);
    if (running >= m_options.maxTurnsPerIdentity) {
        connection->sendError(u"too_many_turns"_s,
            u"%1 answers are already in progress or waiting for you; finish or stop one first"_s
                .arg(running),
            *sessionId);
        return;
    }
    if (const auto refusal = quotaRefusal(principal.identity.id, *sessionId)) {
        connection->send(*refusal);
        return;
    }

    // Comes after the turn and quota checks, so an edit they refuse leaves the transcript
    // untouched. The deletion must precede lastEntryUuid below, so that the new entry's parent is
    // the last one remaining.
    if (edit) {
        const auto seq = m_store.entrySeq(*sessionId, *targetId);
        if (!seq) {
            connection->sendError(u"message_not_found"_s,
                u"The edited message is not in this conversation"_s, *sessionId);
            return;
        }
        m_store.deleteEntriesFrom(*sessionId, *seq);
    }

    EntryRecord entry;
    // An invalid or taken client id is not an error: the entry gets a fresh uuid instead.
    entry.uuid = messageId && validId(*messageId) && !m_store.entryUuidTaken(*messageId)
        ? *messageId
        : newUuid();
    entry.conversationId = *sessionId;
    entry.parentUuid = m_store.lastEntryUuid(*sessionId);
    entry.type = u"user"_s;
    entry.timestampMs = QDateTime::currentMSecsSinceEpoch();
    QJsonObject message { { u"role"_s, u"user"_s }, { u"content"_s, text->trimmed() } };
    if (!attachments.isEmpty())
        message.insert(u"attachments"_s, attachments);
    entry.message = message;
    m_store.appendEntry(entry);
    m_store.touchConversation(*sessionId, entry.timestampMs, text->trimmed().left(200));
    m_store.refreshMessageCount(*sessionId);
    // Following before the turn starts lets this connection receive the answer even if it never
    // sent "start_session".
    follow(connection, *sessionId);
    notifyTranscript(principal.identity.id, principal.identity.tenantId, *sessionId, connection);

    startTurn(connection, *sessionId, entry.uuid,
        DemoRequest {
            *sessionId, text->trimmed(), locale.value_or(QString()), imageMime, imageBytes });
}

void LiveHub::startTurn(LiveConnection* connection, const QString& conversationId,
    const QString& userEntryUuid, const DemoRequest& request) {
    // A copy, because the finished handler uses it and may run after the connection has gone.
    const Principal principal = *connection->principal();
    std::optional<QList<TurnStep>> steps;
    if (m_scenario)
        steps = m_scenario->turnFor(request.text, conversationId);
    if (!steps)
        steps = m_agent.turnFor(request);

    // The estimate: the prompt plus every delta the turn is known to send. Steps that follow a
    // wait for the user are reserved when the answer makes them known.
    const int promptTokens = DemoAgent::countTokens(request.text);
    // Shared by the continue check, which raises it, and the finished handler, which gives back
    // the total. A prompt of 10 tokens with 90 known reserves 100; a later step of 50 makes it
    // 150, and 150 is released whatever the turn really used.
    const auto reserved = std::make_shared<qint64>(promptTokens + knownTokenCost(*steps));
    const QString identityId = principal.identity.id;
    m_reservedTokens[identityId] += *reserved;
    ++m_turnCounts[identityId];

    auto* turn = new Turn(m_store, conversationId, userEntryUuid, std::move(*steps), this);
    turn->setPromptTokens(promptTokens);
    // Checked as if a turn were starting: otherwise turns that all wait for the user at once
    // would each go on past the limit once answered.
    turn->setContinueCheck([this, identityId, conversationId, reserved](qint64 tokens) {
        // An empty result lets the turn go on. A continuation that adds no tokens passes even when
        // the limit is reached, and a refused one reserves nothing.
        if (tokens <= 0)
            return std::optional<QJsonObject>();
        if (auto refusal = quotaRefusal(identityId, conversationId))
            return refusal;
        *reserved += tokens;
        m_reservedTokens[identityId] += tokens;
        return std::optional<QJsonObject>();
    });
    turn->setJournal(&m_journal, m_options.answerJournalIntervalMs);
    m_turns.insert(conversationId, turn);

    connect(turn, &Turn::eventReady, this,
        [this, conversationId](const QJsonObject& event) { deliver(conversationId, event); });
    connect(turn, &Turn::rawReady, this, [this, conversationId](const QString& raw) {
        for (LiveConnection* follower : m_followers.value(conversationId))
            follower->sendText(raw);
    });
    connect(turn, &Turn::closeRequested, this, [this, conversationId] {
        // The loop walks a copy from value(), because closing a follower may remove it from
        // m_followers through onClosed.
        for (LiveConnection* follower : m_followers.value(conversationId))
            follower->close();
    });
    connect(turn, &Turn::invalidTokenRequested, this, [this, conversationId] {
        for (LiveConnection* follower : m_followers.value(conversationId))
            follower->rejectToken(u"The access token is invalid or expired"_s);
    });
    connect(turn, &Turn::finished, this,
        [this, turn, principal, conversationId, reserved](int promptTokens, int completionTokens) {
            const QString& owner = principal.identity.id;
            // The reservation is released in the same handler that books the usage, so the tokens
            // are not counted twice. Entries that reach zero are removed, so idle identities take
            // no space in the maps.
            if ((m_reservedTokens[owner] -= *reserved) <= 0)
                m_reservedTokens.remove(owner);
            if (--m_turnCounts[owner] <= 0)
                m_turnCounts.remove(owner);
            // The periods are taken when the turn ends, so one that runs past a period's end is
            // booked in the new period.
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const qint64 tokens = promptTokens + completionTokens;
            // The identity may have been deleted while its turn ran.
            if (m_store.identityById(principal.identity.id)) {
                m_store.addUsage(principal.identity.id, usage::dayPeriod(now), tokens);
                m_store.addUsage(principal.identity.id, usage::monthPeriod(now), tokens);
            }
            // An edit may already have put a newer turn under this conversation id, and that one
            // must stay registered.
            if (m_turns.value(conversationId) == turn)
                m_turns.remove(conversationId);
            if (m_store.conversation(conversationId))
                notifyTranscript(
                    principal.identity.id, principal.identity.tenantId, conversationId, nullptr);
            // Deferred because the turn is still emitting its own signal here.
            turn->deleteLater();
        });
    // Comes last, so that the signals are connected and the turn is registered before it can send
    // anything.
    turn->start();
}

} // namespace kernel
