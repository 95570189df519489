/*
 * Gets a command signed in, either by password or from a kept session, and turns each outcome into
 * an exit status. Both entry points share passwordSignIn, which asks the auth controller and
 * explains a failure; signIn calls it without remembering the session, login with it. Prompts,
 * errors and the greeting all go to standard error, which leaves standard output to the command's
 * own results.
 */
#include "sign_in.h"
#include "engine.h"
#include "exit_status.h"
#include "invocation.h"
#include "terminal.h"
#include "texts.h"

#include "auth/application/auth_controller.h"

namespace orvane::cli {

namespace {

std::optional<QString> readPassword(const Invocation& inv)
{
    if (inv.passwordStdin)
        return readLine();
    return prompt(tr(QT_TRANSLATE_NOOP("Cli", "Password: ")), true);
}

/// Signs in with a password; on failure tells the user why and yields the exit status.
QCoro::Task<int> passwordSignIn(Engine& engine, QString email, std::optional<QString> password, bool remember)
{
    if (email.isEmpty() || !password) {
        writeErr(tr(QT_TRANSLATE_NOOP("Cli", "No password given.")) + QLatin1Char('\n'));
        co_return SignInFailed;
    }
    const QString pass = *password;
    const bool ok = co_await engine.auth().login(email, pass, remember);
    if (ok)
        co_return Success;
    // Tested before the general error because this case needs its own advice.
    if (engine.auth().pendingDeletion.get()) {
        writeErr(tr(QT_TRANSLATE_NOOP("Cli", "This account is scheduled for deletion; sign in to the app to restore it.")) + QLatin1Char('\n'));
        co_return SignInFailed;
    }
    const QString error = engine.auth().authError.get().value_or(QString());
    writeErr(error + QLatin1Char('\n'));
    // The controller hands over only a text, so a lost connection is recognised by its wording:
    // authError has to equal unreachableText() exactly, or the status becomes SignInFailed.
    co_return error == unreachableText() ? Unreachable : SignInFailed;
}

} // namespace

QCoro::Task<int> signIn(Engine& engine, const Invocation& inv, bool kept)
{
    // Decided before the state is looked at, so a command that names an account does not run under
    // a different, restored session.
    if (inv.email) {
        const std::optional<QString> password = readPassword(inv);
        const int status = co_await passwordSignIn(engine, *inv.email, password, false);
        co_return status;
    }
    if (std::holds_alternative<SignedIn>(engine.auth().state.get()))
        co_return Success;
    if (!kept) {
        writeErr(tr(QT_TRANSLATE_NOOP("Cli", "Not signed in. Run: orvane login")) + QLatin1Char('\n'));
        co_return SignInFailed;
    }
    // The restore ends signed out without a reason whatever went wrong; a session the server
    // rejected is told apart by being gone from the store, where a lost connection leaves it.
    const bool stillKept = co_await engine.keepsSession();
    const auto* out = std::get_if<SignedOut>(&engine.auth().state.get());
    // Either a stated reason or a session gone from the store means rejection; otherwise the
    // session is still kept and a later run can try it again.
    if ((out && out->reason) || !stillKept) {
        writeErr(tr(QT_TRANSLATE_NOOP("Cli", "The session was rejected. Run: orvane login")) + QLatin1Char('\n'));
        co_return SignInFailed;
    }
    writeErr(unreachableText() + QLatin1Char('\n'));
    co_return Unreachable;
}

QCoro::Task<int> login(Engine& engine, const Invocation& inv)
{
    std::optional<QString> email = inv.email;
    if (!email)
        email = prompt(tr(QT_TRANSLATE_NOOP("Cli", "Email: ")), false);
    // End of input at the prompt gives an empty address, which passwordSignIn refuses before it
    // makes any request.
    const QString address = email.value_or(QString()).trimmed();
    const std::optional<QString> password = readPassword(inv);
    const int status = co_await passwordSignIn(engine, address, password, true);
    if (status != Success)
        co_return status;
    if (const auto notice = engine.auth().sessionNotice.get())
        writeErr(*notice + QLatin1Char('\n'));
    const auto identity = currentIdentity(engine.auth().state.get());
    writeErr(tr(QT_TRANSLATE_NOOP("Cli", "Signed in as %1.")).arg(identity ? identity->email : address) + QLatin1Char('\n'));
    co_return Success;
}

} // namespace orvane::cli
