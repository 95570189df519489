#pragma once

#include <QObject>
#include <QStringList>

namespace orvane {
class ChatController;
class SessionState;
} // namespace orvane

namespace orvane::cli {

struct Invocation;

/// Streams one turn to standard output and answers what the agent asks.
class TurnPrinter : public QObject {
public:
    TurnPrinter(ChatController& chat, const Invocation& inv, SessionState& state);

    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] bool lost() const { return m_lost; }
    void finish() { m_done = true; }

private:
    void answerPermission();
    void answerQuestion();

    ChatController& m_chat;
    const Invocation& m_inv;
    SessionState& m_state;
    QStringList m_answers;
    bool m_failed = false;
    bool m_lost = false;
    bool m_done = false;
};

} // namespace orvane::cli
