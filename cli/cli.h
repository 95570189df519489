#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace orvane {
class AppLocalizations;
}

namespace orvane::cli {

/// Exit statuses scripts rely on.
enum Exit { Success = 0, TurnFailed = 1, Usage = 2, SignInFailed = 3, Unreachable = 4, ServerError = 5 };

/// What the command line asked for.
struct Invocation {
    QString server;
    std::optional<QString> email;
    bool passwordStdin = false;
    QString command;
    QStringList arguments; ///< positional arguments of the command
    std::optional<QString> sessionId;
    QString permission; ///< empty: ask on a terminal, else deny
    QStringList answers;
    bool json = false;
    bool all = false;
};

/// Parses argv (without the program name); a usage error yields nothing and a message.
[[nodiscard]] std::optional<Invocation> parse(const QStringList& args, QString& error);
[[nodiscard]] QString usageText();

/// Runs one command to its end and yields the exit status.
QCoro::Task<int> run(Invocation invocation);

} // namespace orvane::cli
