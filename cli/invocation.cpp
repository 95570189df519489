/*
 * Turns the argument list into an Invocation in two passes over one shared index: global options
 * up to the command word, then that command's own options and positional arguments. Checks that
 * need the whole line follow: conflicting formats, the server's address, and the argument count.
 * The first problem ends parsing with a message in error. An empty result with error untouched
 * means help was asked for, so the caller must pass in an empty string.
 */
#include "invocation.h"

#include "core/kernel_api/kernel_api_config.h"
#include "onboarding/domain/server_catalog.h"

#include <QMap>

namespace orvane::cli {
using namespace Qt::StringLiterals;

QString usageText()
{
    return QStringLiteral(
        "usage: orvane [--server URL] [--insecure] [--email ADDRESS] [--password-stdin] COMMAND [ARGS]\n"
        "  --server URL        the workspace server; default $ORVANE_SERVER, else the build's locked server\n"
        "  --insecure          allow a plain http server on another machine (password and messages unencrypted)\n"
        "  --email ADDRESS     sign in as this account for this one command\n"
        "  --password-stdin    read the password from the first line of standard input\n"
        "commands:\n"
        "  login | logout | whoami\n"
        "  sessions [--json]\n"
        "  chat [--session ID] [--permission ask|allow|allow-session|allow-always|deny] [--answer TEXT]... [--json] MESSAGE\n"
        "  history ID [--all] [--json | --format markdown]\n"
        "  rename ID TITLE | pin ID | unpin ID | delete ID\n");
}

std::optional<Invocation> parse(const QStringList& args, QString& error)
{
    Invocation inv;
    const QString fromEnvironment = qEnvironmentVariable("ORVANE_SERVER");
    // An environment variable that is set but empty counts as unset. A --server option read below
    // replaces either default.
    inv.server = fromEnvironment.isEmpty() ? ServerCatalog::builtIn().lockedServerUrl() : fromEnvironment;
    int i = 0;
    // Steps the shared index onto the value, and the loop's own increment then moves past it: for
    // "--server S login", i goes from 0 to 1 here and reaches "login" at 2. The next argument is
    // taken whatever it looks like, so "--answer --yes" gives the answer "--yes". An option at the
    // very end has no value and fails.
    const auto value = [&](const QString& option) -> std::optional<QString> {
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(option);
            return std::nullopt;
        }
        return args[++i];
    };
    // The increment still runs after the command is found, so the second loop starts at the
    // argument behind it. Global options are therefore recognised only before the command.
    for (; i < args.size() && inv.command.isEmpty(); ++i) {
        const QString& a = args[i];
        if (a == u"--help" || a == u"-h")
            return std::nullopt;
        if (a == u"--server") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            inv.server = *v;
        } else if (a == u"--email") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            inv.email = *v;
        } else if (a == u"--password-stdin") {
            inv.passwordStdin = true;
        } else if (a == u"--insecure") {
            inv.insecure = true;
        } else if (a.startsWith(u"--")) {
            error = QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        } else {
            inv.command = a;
        }
    }
    if (inv.command.isEmpty()) {
        error = QStringLiteral("no command");
        return std::nullopt;
    }
    static const QStringList permissions { u"ask"_s, u"allow"_s, u"allow-session"_s, u"allow-always"_s, u"deny"_s };
    // Each option is tied to the commands that take it; elsewhere it falls through to the unknown
    // option error, as "login --json" does. Repeated --answer values collect in order, while a
    // repeated --session or --permission keeps the last one.
    for (; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--json" && (inv.command == u"sessions" || inv.command == u"chat" || inv.command == u"history")) {
            inv.json = true;
        } else if (a == u"--all" && inv.command == u"history") {
            inv.all = true;
        } else if (a == u"--format" && inv.command == u"history") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            if (*v != u"markdown") {
                error = QStringLiteral("--format takes markdown");
                return std::nullopt;
            }
            // A document of the conversation holds all of it.
            inv.markdown = true;
            inv.all = true;
        } else if (a == u"--session" && inv.command == u"chat") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            inv.sessionId = *v;
        } else if (a == u"--permission" && inv.command == u"chat") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            if (!permissions.contains(*v)) {
                error = QStringLiteral("--permission takes one of %1").arg(permissions.join(u'|'));
                return std::nullopt;
            }
            inv.permission = *v;
        } else if (a == u"--answer" && inv.command == u"chat") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            inv.answers << *v;
        } else if (a.startsWith(u"--")) {
            error = QStringLiteral("unknown option %1 for %2").arg(a, inv.command);
            return std::nullopt;
        } else {
            // A single leading dash is no option here, so "-5" is a positional argument.
            inv.arguments << a;
        }
    }
    if (inv.markdown && inv.json) {
        error = QStringLiteral("--json and --format markdown exclude each other");
        return std::nullopt;
    }
    // Brought to canonical form before the plain http check, so the address checked is the very
    // one the engine will be given.
    inv.server = ServerCatalog::builtIn().canonicalize(inv.server.trimmed());
    if (KernelApiConfig::isUnencryptedRemote(inv.server) && !inv.insecure) {
        error = QStringLiteral("%1 uses plain http: your password and conversations would cross the network "
                               "unencrypted. Use https, or add --insecure to connect anyway.")
                    .arg(inv.server);
        return std::nullopt;
    }
    // Counts are exact: "rename ID New title" without quotes has three arguments instead of two
    // and is refused. chat is left out because it joins any number of words into its message.
    const QMap<QString, int> arity { { u"login"_s, 0 }, { u"logout"_s, 0 }, { u"whoami"_s, 0 }, { u"sessions"_s, 0 },
        { u"history"_s, 1 }, { u"rename"_s, 2 }, { u"pin"_s, 1 }, { u"unpin"_s, 1 }, { u"delete"_s, 1 } };
    if (inv.command == u"chat") {
        // Joined and trimmed first, so a message made of nothing but spaces is refused like a
        // missing one.
        if (inv.arguments.isEmpty() || inv.arguments.join(u' ').trimmed().isEmpty()) {
            error = QStringLiteral("chat needs a MESSAGE");
            return std::nullopt;
        }
    } else if (!arity.contains(inv.command)) {
        error = QStringLiteral("unknown command %1").arg(inv.command);
        return std::nullopt;
    } else if (inv.arguments.size() != arity.value(inv.command)) {
        error = QStringLiteral("%1 takes %2 argument(s)").arg(inv.command).arg(arity.value(inv.command));
        return std::nullopt;
    }
    return inv;
}

} // namespace orvane::cli
