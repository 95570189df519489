#pragma once

#include "turn_step.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <optional>

namespace kernel {

class AnswerJournal;

class KernelStore;

// One running answer in one conversation. It runs on its own timer, independent of any socket:
// when every client has gone it still runs to its end and stores what it produced, and a client
// that resumes gets the events it missed from the turn's buffer.
class Turn : public QObject {
    Q_OBJECT

public:
    // `userEntryUuid`: the user's message that started the turn; the turn's entries follow it.
    Turn(KernelStore& store, QString conversationId, QString userEntryUuid, QList<TurnStep> steps,
        QObject* parent = nullptr);

    // Keeps the answer's text not yet stored in `journal` every `intervalMs` while it grows.
    void setJournal(const AnswerJournal* journal, int intervalMs);
    void start();
    // Counted into the usage reported at the end.
    void setPromptTokens(int tokens) { m_promptTokens = tokens; }
    // Asked before the steps that follow a user's answer run, with what they are known to cost:
    // nothing lets them run; an event (the quota error) is sent instead and ends the turn.
    using ContinueCheck = std::function<std::optional<QJsonObject>(qint64 knownTokens)>;
    void setContinueCheck(ContinueCheck check) { m_continueCheck = std::move(check); }
    // Ends the turn at once with stop reason "cancelled".
    void cancel();
    // Feeds a permission_response / question_response; false when the turn is not waiting for it.
    bool answer(const QString& type, const QString& requestId, const QJsonObject& event);

    [[nodiscard]] const QString& conversationId() const { return m_conversationId; }
    [[nodiscard]] bool isWaitingFor(const QString& requestId) const;
    // The events a client holding the transcript up to `afterUuid` has not seen, without
    // requests that were answered meanwhile.
    [[nodiscard]] QList<QJsonObject> eventsAfter(const QString& afterUuid) const;

Q_SIGNALS:
    void eventReady(const QJsonObject& event);
    void rawReady(const QString& text);
    void closeRequested();
    void invalidTokenRequested();
    void finished(int promptTokens, int completionTokens);

private:
    void scheduleNext();
    void runStep();
    void runOneStep();
    void send(const QJsonObject& event);
    void record(const QJsonObject& event);
    void flushThinking();
    void flushContent();
    // `coversCurrent`: the entry also holds the event being sent right now.
    void storeEntry(const QString& type, const QJsonValue& message, bool coversCurrent = false);
    void finish();
    // Milliseconds until the next step is due (0: now).
    [[nodiscard]] qint64 untilNext() const;

    KernelStore& m_store;
    QString m_conversationId;
    QString m_lastUuid;
    QList<TurnStep> m_steps;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_waiting = false;
    bool m_finished = false;

    QString m_thinking;
    QString m_content;
    const AnswerJournal* m_journal = nullptr;
    QTimer m_journalTimer;
    bool m_journalBehind = false; // text arrived since the journal was last written
    int m_completionTokens = 0;
    int m_promptTokens = 0;
    QHash<QString, QString> m_toolNames;
    ContinueCheck m_continueCheck;

    QList<QJsonObject> m_sent;
    QHash<QString, qsizetype> m_entryMarks; // entry uuid → number of events sent before it
    QSet<QString> m_answered;
};

} // namespace kernel
