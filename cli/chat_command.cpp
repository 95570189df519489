/*
 * Runs one chat turn: connects the live transport, opens a conversation, sends the message and
 * waits until the turn ends. The waiting is done by polling from the event loop, which keeps
 * network events and the printer running meanwhile. A signal handler and the coroutine share one
 * atomic flag, through which Ctrl-C becomes a cancel request.
 */
#include "chat_command.h"
#include "engine.h"
#include "exit_status.h"
#include "invocation.h"
#include "message_output.h"
#include "terminal.h"
#include "texts.h"
#include "turn_printer.h"

#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QTimer>

#include <atomic>
#include <csignal>

namespace orvane::cli {

namespace {

std::atomic<bool> g_interrupted { false };

// A signal handler may do very little, so it just sets the flag; the cancel itself is sent from
// the polling loop in chat().
void onInterrupt(int)
{
    g_interrupted = true;
}

// Tests the condition first, then again after each 20 ms tick, so a condition that already holds
// costs no wait. A negative limit means no deadline. Time is counted in ticks: 15000 ms allows 750
// of them before the result is false.
QCoro::Task<bool> waitUntil(std::function<bool()> condition, std::chrono::milliseconds limit)
{
    QTimer tick;
    tick.setInterval(std::chrono::milliseconds(20));
    tick.start();
    auto waited = std::chrono::milliseconds(0);
    while (!condition()) {
        if (limit.count() >= 0 && waited >= limit)
            co_return false;
        co_await qCoro(&tick, &QTimer::timeout);
        waited += std::chrono::milliseconds(20);
    }
    co_return true;
}

} // namespace

QCoro::Task<int> chat(Engine& engine, const Invocation& inv)
{
    const QString token = engine.auth().currentToken().value_or(QString());
    engine.transport().connect(token);
    const bool authed = co_await waitUntil([&] {
        const LiveState s = engine.transport().state();
        return s == LiveState::Authed || s == LiveState::Error;
    },
        std::chrono::milliseconds(15000));
    if (!authed || engine.transport().state() != LiveState::Authed) {
        writeErr(unreachableText() + QLatin1Char('\n'));
        co_return engine.transport().lastError().value_or(QString()).startsWith(u"auth_rejected") ? SignInFailed : Unreachable;
    }

    QString id;
    if (inv.sessionId) {
        id = *inv.sessionId;
        co_await engine.chat().resumeSession(id);
    } else {
        id = engine.chat().startNewSession();
    }
    SessionState* state = engine.chat().stateOf(id);
    TurnPrinter printer(engine.chat(), inv, *state);
    const QString message = inv.arguments.join(QLatin1Char(' '));
    engine.chat().sendUserMessage(message);

    g_interrupted = false;
    std::signal(SIGINT, onInterrupt);
    bool cancelSent = false;
    co_await waitUntil([&] {
        if (g_interrupted && !cancelSent) {
            // Set before the call, so repeated Ctrl-C sends one cancel and the loop goes on
            // waiting for the turn to end.
            cancelSent = true;
            try {
                engine.chat().cancel();
            } catch (const std::exception&) {
            }
        }
        return !state->isStreaming() || printer.lost();
    },
        std::chrono::milliseconds(-1));
    printer.finish();
    std::signal(SIGINT, SIG_DFL);
    if (!inv.json)
        writeOut(QStringLiteral("\n"));
    else
        printMessages(state->messages(), true);
    // Goes to standard error, so standard output holds nothing but the reply; with --session the
    // user already knows the id.
    if (!inv.sessionId)
        writeErr(tr(QT_TRANSLATE_NOOP("Cli", "Conversation: %1")).arg(id) + QLatin1Char('\n'));
    co_await engine.transport().close();
    co_return printer.failed() ? TurnFailed : Success;
}

} // namespace orvane::cli
