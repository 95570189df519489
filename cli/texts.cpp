/*
 * Looks up the client's translated texts and turns a caught failure into a message for the user
 * and an exit status for the shell.
 */
#include "texts.h"
#include "exit_status.h"
#include "terminal.h"

#include "core/kernel_api/kernel_api_error.h"
#include "l10n/app_localizations.h"

#include <QLocale>

namespace orvane::cli {

namespace {

// Has to match the context in the callers' QT_TRANSLATE_NOOP marks, or the lookup finds no
// translation.
const char* const kContext = "Cli";

/// The exit status and the text for a failure of a REST call.
int statusOf(const std::exception_ptr& failure)
{
    // An exception_ptr shows its type only when rethrown, so the catch clauses pick the status.
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException&) {
        return SignInFailed;
    } catch (const NetworkException&) {
        return Unreachable;
    } catch (const TimeoutException&) {
        return Unreachable;
    } catch (...) {
        return ServerError;
    }
}

} // namespace

const AppLocalizations& systemTexts()
{
    return AppLocalizations::isSupported(QLocale::system()) ? AppLocalizations::load(QLocale::system())
                                                            : AppLocalizations::english();
}

QString tr(const char* source)
{
    return systemTexts().text(kContext, source);
}

QString unreachableText()
{
    // Built by the same humanizer as report(), so passwordSignIn can compare error texts with it.
    return humanizeKernelError(NetworkException(QString()), &systemTexts());
}

int report(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        writeErr(humanizeKernelError(e, &systemTexts()) + QLatin1Char('\n'));
    }
    return statusOf(failure);
}

} // namespace orvane::cli
