/*
 * Sets up the Qt application and its log, parses the arguments and runs the command as a coroutine
 * inside the event loop. The status that coroutine yields becomes the exit code of the process.
 * Parse errors and help return before the loop starts.
 */
#include "cli.h"
#include "terminal.h"

#include "core/logging/orvane_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

using namespace orvane;

namespace {
QCoro::Task<void> runAndQuit(cli::Invocation invocation)
{
    // Stands if run() throws, so an escaped exception ends the process with status 5 and its text
    // on standard error.
    int status = cli::ServerError;
    try {
        status = co_await cli::run(std::move(invocation));
    } catch (const std::exception& e) {
        cli::writeErr(QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    }
    QCoreApplication::exit(status);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("orvane-cli"));
    // The developer log goes to a file, so standard error carries only what the user should read.
    const QString logDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(logDir);
    OrvaneLogger::installDeveloperLog(logDir + QStringLiteral("/developer.log"));

    QString error;
    const std::optional<cli::Invocation> invocation = cli::parse(app.arguments().mid(1), error);
    if (!invocation) {
        if (!error.isEmpty())
            cli::writeErr(error + QLatin1Char('\n'));
        cli::writeErr(cli::usageText());
        return error.isEmpty() ? cli::Success : cli::Usage;
    }
    // Deferred until exec() is running, because QCoreApplication::exit() has no effect before the
    // event loop has started.
    QTimer::singleShot(0, &app, [invocation] { runAndQuit(*invocation); });
    return app.exec();
}
