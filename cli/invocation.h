#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::cli {

/// What the command line asked for.
struct Invocation {
    QString server;
    std::optional<QString> email;
    bool passwordStdin = false;
    bool insecure = false; ///< plain http to another machine was asked for explicitly
    QString command;
    QStringList arguments; ///< positional arguments of the command
    std::optional<QString> sessionId;
    QString permission; ///< empty: ask on a terminal, else deny
    QStringList answers;
    bool json = false;
    bool all = false;
    bool markdown = false; ///< `history --format markdown`: the whole conversation as Markdown
};

/// Parses argv (without the program name); a usage error yields nothing and a message.
[[nodiscard]] std::optional<Invocation> parse(const QStringList& args, QString& error);
[[nodiscard]] QString usageText();

} // namespace orvane::cli
