/*
 * Implements the commands that list, change and read stored conversations. Listing and changing
 * both load the complete session list first, page by page, and a failed page ends the command.
 * History instead resumes a single conversation and, when asked for all of it, pages backwards
 * before printing. Failures pass through report() to become the exit status, and rows and messages
 * go to standard output.
 */
#include "session_commands.h"
#include "engine.h"
#include "exit_status.h"
#include "invocation.h"
#include "message_output.h"
#include "terminal.h"
#include "texts.h"

#include "chat/application/chat_controller.h"
#include "sessions/application/sessions_controller.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvane::cli {
using namespace Qt::StringLiterals;

namespace {

// A set cursor means another page is waiting. The first failed load ends the loop and yields
// false, and the caller then reads the reason from lastFailure().
QCoro::Task<bool> loadAllSessions(Engine& engine)
{
    bool ok = co_await engine.sessions().loadInitial();
    while (ok && engine.sessions().nextCursor.get())
        ok = co_await engine.sessions().loadMore();
    co_return ok;
}

} // namespace

QCoro::Task<int> listSessions(Engine& engine, const Invocation& inv)
{
    const bool ok = co_await loadAllSessions(engine);
    if (!ok)
        co_return report(engine.sessions().lastFailure());
    for (const SessionSummary& row : engine.sessions().items.items()) {
        if (inv.json) {
            writeOut(QString::fromUtf8(QJsonDocument(row.toJson()).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
        } else {
            // An untitled conversation shows its first prompt, or nothing if it has neither. The
            // two-space prefix of unpinned rows matches the width of "* ", so the ids line up.
            const QString title = row.title.value_or(row.firstPrompt.value_or(QString()));
            writeOut(u"%1%2  %3\n"_s.arg(row.pinned ? u"* "_s : u"  "_s, row.sessionId, title));
        }
    }
    co_return Success;
}

QCoro::Task<int> changeSession(Engine& engine, const Invocation& inv)
{
    const bool loaded = co_await loadAllSessions(engine);
    if (!loaded)
        co_return report(engine.sessions().lastFailure());
    const QString id = inv.arguments.value(0);
    bool known = false;
    // The id is looked up in the full list, which is why all pages are loaded first: a
    // conversation on a later page would otherwise be reported as unknown. The match is exact, so
    // a shortened id is not accepted.
    for (const SessionSummary& row : engine.sessions().items.items())
        known = known || row.sessionId == id;
    if (!known) {
        writeErr(tr(QT_TRANSLATE_NOOP("Cli", "No conversation with the id %1.")).arg(id) + QLatin1Char('\n'));
        co_return ServerError;
    }
    bool ok = false;
    if (inv.command == u"rename") {
        const QString title = inv.arguments.value(1);
        ok = co_await engine.sessions().rename(id, title);
    } else if (inv.command == u"pin" || inv.command == u"unpin") {
        const bool pinned = inv.command == u"pin";
        ok = co_await engine.sessions().setPinned(id, pinned);
    } else {
        // Reached for delete alone, the one remaining command that gets here.
        ok = co_await engine.sessions().softDelete(id);
    }
    if (!ok)
        co_return report(engine.sessions().lastFailure());
    co_return Success;
}

QCoro::Task<int> history(Engine& engine, const Invocation& inv)
{
    const QString id = inv.arguments.value(0);
    // Without its newest page there is nothing to print (a conversation that is not there, or
    // the server failing): said, and not a success.
    const TranscriptPageOutcome opened = co_await engine.chat().resumeSession(id);
    if (opened.failure)
        co_return report(opened.failure);
    SessionState* state = engine.chat().stateOf(id);
    std::exception_ptr failure;
    // Each round loads one older page into the same state, until there is no older cursor or a
    // load fails. The load takes no id and relies on the conversation resumed above.
    while (inv.all && state && state->olderCursor && !failure) {
        // Copied before the load, which may change the cursor in the state. If it is "c1" before
        // and still "c1" afterwards without a failure, the loop would never end by itself.
        const std::optional<QString> before = state->olderCursor;
        failure = (co_await engine.chat().loadOlderTranscript()).failure;
        if (!failure && state->olderCursor == before)
            break; // nothing came of it; asking again would only repeat it
    }
    if (state && inv.markdown)
        writeOut(messagesAsMarkdown(state->messages()));
    else if (state)
        printMessages(state->messages(), inv.json);
    // What arrived is printed either way; a conversation cut short is not a success.
    if (failure) {
        writeErr(tr(QT_TRANSLATE_NOOP("Cli", "Older messages could not be loaded; the history above is incomplete."))
            + QLatin1Char('\n'));
        co_return report(failure);
    }
    co_return Success;
}

} // namespace orvane::cli
