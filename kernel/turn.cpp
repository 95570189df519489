/*
 * Plays a list of steps as one answer, sending its events at their set times and writing the
 * result into the transcript. start() leads to scheduleNext(), which arms a timer for runStep(),
 * and the two alternate until the list is empty. A wait step halts this until answer() supplies
 * the reply. Events pass through send(), which lets record() collect text and store entries before
 * it emits them. The sent events are kept so that eventsAfter() can replay them to a returning
 * client. Whichever way the turn ends, finish() does the closing work once.
 */
#include "turn.h"

#include "answer_journal.h"
#include "store.h"

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// After this many steps runStep() returns to the event loop, so a long burst cannot hold up a
// cancel or other work.
constexpr int kMaxBatch = 64;

} // namespace

Turn::Turn(KernelStore& store, QString conversationId, QString userEntryUuid, QList<TurnStep> steps,
    QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_conversationId(std::move(conversationId))
    , m_lastUuid(std::move(userEntryUuid))
    , m_steps(std::move(steps)) {
    // Each round arms the timer anew with its own delay. Qt's default coarse timer may be off by
    // about 5 percent, too much for paced output.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Turn::runStep);
}

// Call before start(), which starts the journal timer only if a journal is set. The journal is not
// owned and must live until the turn finishes. A null or disabled one leaves the turn without
// journaling.
void Turn::setJournal(const AnswerJournal* journal, int intervalMs) {
    if (!journal || !journal->enabled())
        return;
    m_journal = journal;
    m_journalTimer.setInterval(intervalMs);
    connect(&m_journalTimer, &QTimer::timeout, this, [this] {
        // Skips the write when no text has arrived since the last one.
        if (!m_journalBehind)
            return;
        m_journalBehind = false;
        m_journal->write(m_conversationId, m_lastUuid, m_thinking, m_content);
    });
}

void Turn::start() {
    if (m_journal)
        m_journalTimer.start();
    // Due times of steps count from this moment.
    m_clock.start();
    scheduleNext();
}

// A wait step without a request id accepts any id.
bool Turn::isWaitingFor(const QString& requestId) const {
    return m_waiting && !m_steps.isEmpty()
        && (m_steps.first().requestId.isEmpty() || m_steps.first().requestId == requestId);
}

void Turn::scheduleNext() {
    if (m_finished)
        return;
    if (m_steps.isEmpty()) {
        finish();
        return;
    }
    const TurnStep& next = m_steps.first();
    // The wait step stays at the head of the list with no timer running; answer() checks it there
    // and removes it.
    if (next.kind == TurnStep::Kind::WaitPermission || next.kind == TurnStep::Kind::WaitQuestion) {
        m_waiting = true;
        return;
    }
    m_timer.start(static_cast<int>(untilNext()));
}

// A due time is measured from the start, so delays do not add up: due at 500, it waits 20 ms at
// 480 and 0 at 530. A negative dueMs means the step uses its own delay instead. The list must not
// be empty.
qint64 Turn::untilNext() const {
    const TurnStep& next = m_steps.first();
    if (next.dueMs >= 0)
        return std::max<qint64>(0, next.dueMs - m_clock.elapsed());
    return std::max(0, next.delayMs);
}

void Turn::runStep() {
    // Unpaced steps (--stream-rate 0, scripted bursts) go out in batches: one timer round trip
    // per event would cost more than the event itself.
    for (int batch = 0; batch < kMaxBatch; ++batch) {
        if (m_steps.isEmpty() || m_finished)
            break;
        runOneStep();
        // Checked again after each step, since a slot reacting to a signal may have cancelled the
        // turn. Wait steps must stay in the list, because runOneStep() would drop them without
        // waiting.
        if (m_finished || m_steps.isEmpty() || untilNext() > 0
            || m_steps.first().kind == TurnStep::Kind::WaitPermission
            || m_steps.first().kind == TurnStep::Kind::WaitQuestion)
            break;
    }
    scheduleNext();
}

void Turn::runOneStep() {
    // Taken off the list as a copy before anything is emitted, so a slot that clears the list does
    // not affect it.
    const TurnStep step = m_steps.takeFirst();
    switch (step.kind) {
    case TurnStep::Kind::Emit:
        send(step.event);
        break;
    // Raw output bypasses send(), so it is neither recorded nor replayed.
    case TurnStep::Kind::Raw:
        Q_EMIT rawReady(step.raw);
        break;
    case TurnStep::Kind::CloseSockets:
        Q_EMIT closeRequested();
        break;
    case TurnStep::Kind::InvalidToken:
        Q_EMIT invalidTokenRequested();
        break;
    case TurnStep::Kind::WaitPermission:
    case TurnStep::Kind::WaitQuestion:
        break; // handled in scheduleNext
    }
}

// Returns true when the reply was used, even if the turn then ends in a refusal. A type other than
// permission_response is treated as the reply to a question.
bool Turn::answer(const QString& type, const QString& requestId, const QJsonObject& event) {
    if (!isWaitingFor(requestId))
        return false;
    const TurnStep::Kind wanted = type == u"permission_response"_s ? TurnStep::Kind::WaitPermission
                                                                   : TurnStep::Kind::WaitQuestion;
    if (m_steps.first().kind != wanted)
        return false;
    const TurnStep wait = m_steps.takeFirst();
    m_answered.insert(requestId);
    m_waiting = false;
    if (wait.then) {
        const QList<TurnStep> more = wait.then(event);
        // The check sees the token cost of the follow-up steps before they run. A refusal is sent
        // in their place and the remaining steps are dropped.
        if (m_continueCheck) {
            if (const auto refusal = m_continueCheck(knownTokenCost(more))) {
                m_steps.clear();
                send(*refusal);
                finish();
                return true;
            }
        }
        // Going backwards keeps the order: with A and B ahead of a remaining C, B is prepended
        // first and then A, giving A, B, C.
        for (qsizetype i = more.size() - 1; i >= 0; --i)
            m_steps.prepend(more[i]);
    }
    scheduleNext();
    return true;
}

// The message_stop makes record() store the partial text, so what was already shown stays in the
// transcript.
void Turn::cancel() {
    if (m_finished)
        return;
    m_timer.stop();
    m_steps.clear();
    m_waiting = false;
    send(QJsonObject { { u"type"_s, u"message_stop"_s }, { u"sessionId"_s, m_conversationId },
        { u"stopReason"_s, u"cancelled"_s } });
    finish();
}

void Turn::send(const QJsonObject& original) {
    QJsonObject event = original;
    if (event.value(u"type"_s).toString() == u"message_stop"_s) {
        // Token counts are the turn's own bookkeeping; scripted stops may omit them.
        if (!event.contains(u"promptTokens"_s))
            event.insert(u"promptTokens"_s, m_promptTokens);
        if (!event.contains(u"completionTokens"_s))
            event.insert(u"completionTokens"_s, m_completionTokens);
    }
    // Must come before the append: storeEntry() uses the size of m_sent as the position of the
    // current event.
    record(event);
    m_sent.append(event);
    Q_EMIT eventReady(event);
}

// Events with another session id, or none, are sent but leave no trace in the transcript. Thinking
// is flushed before content so that entries keep the order in which they were produced. Each delta
// counts as one completion token.
void Turn::record(const QJsonObject& event) {
    const QString type = event.value(u"type"_s).toString();
    if (event.value(u"sessionId"_s).toString() != m_conversationId)
        return;
    if (type == u"thinking_delta"_s) {
        m_thinking += event.value(u"delta"_s).toString();
        m_journalBehind = true;
        ++m_completionTokens;
    } else if (type == u"content_delta"_s) {
        flushThinking();
        m_content += event.value(u"delta"_s).toString();
        m_journalBehind = true;
        ++m_completionTokens;
    } else if (type == u"verify_delta"_s) {
        flushThinking();
    } else if (type == u"answer_replace"_s) {
        // Drops the text collected since the last flush; later deltas build the replacement.
        m_content.clear();
    } else if (type == u"tool_call"_s) {
        flushThinking();
        flushContent();
        // Remembered because a tool_result may carry only the id of its call.
        m_toolNames.insert(
            event.value(u"toolUseId"_s).toString(), event.value(u"toolName"_s).toString());
    } else if (type == u"tool_result"_s) {
        flushThinking();
        flushContent();
        const QString toolUseId = event.value(u"toolUseId"_s).toString();
        QJsonObject message { { u"tool_use_id"_s, toolUseId },
            { u"toolName"_s,
                event.contains(u"toolName"_s) ? event.value(u"toolName"_s).toString()
                                              : m_toolNames.value(toolUseId) },
            { u"isError"_s, event.value(u"isError"_s).toBool(false) } };
        if (event.value(u"description"_s).isString())
            message.insert(u"description"_s, event.value(u"description"_s));
        if (event.value(u"visualPackage"_s).isString())
            message.insert(u"visualPackage"_s, event.value(u"visualPackage"_s));
        storeEntry(u"tool"_s, message, true);
    } else if (type == u"message_stop"_s) {
        flushThinking();
        flushContent();
    } else if (type == u"error"_s) {
        flushThinking();
        flushContent();
        storeEntry(u"system"_s,
            QJsonObject { { u"content"_s, event.value(u"message"_s).toString() } }, true);
    }
}

// The buffer is emptied as it is stored, so a second flush adds no duplicate entry.
void Turn::flushThinking() {
    if (m_thinking.isEmpty())
        return;
    const QString text = std::exchange(m_thinking, QString());
    storeEntry(u"thinking"_s, QJsonObject { { u"content"_s, text } });
}

void Turn::flushContent() {
    if (m_content.isEmpty())
        return;
    storeEntry(u"assistant"_s, assistantMessage(std::exchange(m_content, QString())));
}

// Notes from which event a client holding the new entry must continue. With five events sent, text
// flushed by a sixth gets mark 5, so the sixth is replayed; an entry that holds the sixth event
// itself gets 6. The lookup includes soft-deleted conversations, so those still receive entries.
void Turn::storeEntry(const QString& type, const QJsonValue& message, bool coversCurrent) {
    // A conversation deleted while its turn ran keeps no new entries (its rows are gone).
    if (!m_store.conversation(m_conversationId, true))
        return;
    m_lastUuid = m_store.appendNewEntry(m_conversationId, m_lastUuid, type, message).uuid;
    if (type == u"assistant"_s)
        m_store.refreshMessageCount(m_conversationId);
    // Events up to here are in the transcript; a client holding this entry needs only the rest.
    m_entryMarks.insert(m_lastUuid, m_sent.size() + (coversCurrent ? 1 : 0));
}

// An unknown uuid starts at 0 and replays everything. Requests already answered are left out, so
// the client does not ask the user again.
QList<QJsonObject> Turn::eventsAfter(const QString& afterUuid) const {
    const qsizetype from = m_entryMarks.value(afterUuid, 0);
    QList<QJsonObject> out;
    for (qsizetype i = from; i < m_sent.size(); ++i) {
        const QJsonObject& event = m_sent[i];
        const QString type = event.value(u"type"_s).toString();
        if ((type == u"permission_request"_s || type == u"question_request"_s)
            && m_answered.contains(event.value(u"requestId"_s).toString()))
            continue;
        out.append(event);
    }
    return out;
}

void Turn::finish() {
    if (m_finished)
        return;
    // Set before any signal goes out, so a repeated call returns early and finished is emitted
    // once.
    m_finished = true;
    m_timer.stop();
    flushThinking();
    flushContent();
    // Everything is in the transcript now.
    m_journalTimer.stop();
    // Removed only after the flushes above; the other way round, a crash in between would lose the
    // text from both places.
    if (m_journal)
        m_journal->remove(m_conversationId);
    Q_EMIT finished(m_promptTokens, m_completionTokens);
}

} // namespace kernel
