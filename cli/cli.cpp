/*
 * Takes a parsed invocation through one engine's life: stores first, then the features and their
 * session restore, then sign-in, then the command itself. Login and logout branch off before the
 * common sign-in step, and every other command runs only once that step has succeeded. The engine
 * is local to the coroutine, so it lives until the command's status is returned.
 */
#include "cli.h"
#include "chat_command.h"
#include "engine.h"
#include "session_commands.h"
#include "sign_in.h"
#include "terminal.h"

#include "auth/application/auth_controller.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvane::cli {

QCoro::Task<int> run(Invocation inv)
{
    // --email signs in for this one command: nothing is read from or written to the keychain.
    const bool remembered = !inv.email || inv.command == u"login";
    Engine engine(inv.server, remembered);
    co_await engine.adoptEarlierSession();
    // Whether a session is kept is read before the restore, which drops one the server rejects.
    bool kept = false;
    if (!inv.email && inv.command != u"login" && inv.command != u"logout")
        kept = co_await engine.keepsSession();
    engine.start();
    // start() merely begins the restore; sign-in must not look at the auth state until it has
    // settled.
    co_await engine.auth().waitRestored();

    if (inv.command == u"login") {
        const int status = co_await login(engine, inv);
        co_return status;
    }
    if (inv.command == u"logout") {
        co_await engine.auth().logout();
        co_return Success;
    }
    const int signedIn = co_await signIn(engine, inv, kept);
    if (signedIn != Success)
        co_return signedIn;

    if (inv.command == u"whoami") {
        const auto identity = currentIdentity(engine.auth().state.get());
        writeOut(QString::fromUtf8(QJsonDocument(identity->toJson()).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
        co_return Success;
    }
    if (inv.command == u"sessions") {
        const int status = co_await listSessions(engine, inv);
        co_return status;
    }
    if (inv.command == u"history") {
        const int status = co_await history(engine, inv);
        co_return status;
    }
    if (inv.command == u"chat") {
        const int status = co_await chat(engine, inv);
        co_return status;
    }
    {
        // What remains is rename, pin, unpin or delete: parse() has already turned down unknown
        // commands and wrong argument counts.
        const int status = co_await changeSession(engine, inv);
        co_return status;
    }
}

} // namespace orvane::cli
