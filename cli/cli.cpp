#include "cli.h"
#include "engine.h"
#include "terminal.h"
#include "texts.h"

#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"
#include "core/kernel_api/kernel_api_error.h"
#include "l10n/app_localizations.h"
#include "onboarding/domain/server_catalog.h"
#include "sessions/application/sessions_controller.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <atomic>
#include <csignal>

namespace orvane::cli {
using namespace Qt::StringLiterals;

namespace {

const char* const kContext = "Cli";

std::atomic<bool> g_interrupted { false };

void onInterrupt(int)
{
    g_interrupted = true;
}

QString tr(const char* source)
{
    return systemTexts().text(kContext, source);
}

/// The exit status and the text for a failure of a REST call.
int statusOf(const std::exception_ptr& failure)
{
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

int report(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        writeErr(humanizeKernelError(e, &systemTexts()) + QLatin1Char('\n'));
    }
    return statusOf(failure);
}

QJsonValue orNull(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<qint64>& value)
{
    return value ? QJsonValue(double(*value)) : QJsonValue(QJsonValue::Null);
}

QString messageLine(const ChatMessage& m)
{
    QJsonObject o;
    o.insert(u"id", m.id);
    o.insert(u"role", messageRoleName(m.role));
    o.insert(u"text", m.text);
    o.insert(u"streaming", m.streaming);
    o.insert(u"cancelled", m.cancelled);
    o.insert(u"toolUseId", orNull(m.toolUseId));
    o.insert(u"toolName", orNull(m.toolName));
    o.insert(u"toolCompleted", m.toolCompleted);
    o.insert(u"toolErrored", m.toolErrored);
    o.insert(u"verifyAction", orNull(m.verifyAction));
    o.insert(u"verifyDeficiency", orNull(m.verifyDeficiency));
    o.insert(u"promptTokens", orNull(m.promptTokens));
    o.insert(u"completionTokens", orNull(m.completionTokens));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

void printMessages(const MessageList& list, bool json)
{
    for (int i = 0; i < list.size(); ++i) {
        const ChatMessage& m = list.at(i);
        if (json) {
            writeOut(messageLine(m));
            continue;
        }
        QString label = messageRoleName(m.role);
        if (m.role == MessageRole::Tool && m.toolName)
            label += QLatin1Char(' ') + *m.toolName;
        writeOut(u"[%1] %2\n"_s.arg(label, m.text));
    }
}

std::optional<QString> readPassword(const Invocation& inv)
{
    if (inv.passwordStdin)
        return readLine();
    return prompt(tr(QT_TRANSLATE_NOOP("Cli", "Password: ")), true);
}

QString unreachableText()
{
    return humanizeKernelError(NetworkException(QString()), &systemTexts());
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
    if (engine.auth().pendingDeletion.get()) {
        writeErr(tr(QT_TRANSLATE_NOOP("Cli", "This account is scheduled for deletion; sign in to the app to restore it.")) + QLatin1Char('\n'));
        co_return SignInFailed;
    }
    const QString error = engine.auth().authError.get().value_or(QString());
    writeErr(error + QLatin1Char('\n'));
    co_return error == unreachableText() ? Unreachable : SignInFailed;
}

/// Signs in for this command: with --email by password, else from the remembered session
/// (`kept`: one was kept before the restore).
QCoro::Task<int> signIn(Engine& engine, const Invocation& inv, bool kept)
{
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
    const auto* out = std::get_if<SignedOut>(&engine.auth().state.get());
    if (out && out->reason) {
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

QCoro::Task<bool> loadAllSessions(Engine& engine)
{
    bool ok = co_await engine.sessions().loadInitial();
    while (ok && engine.sessions().nextCursor.get())
        ok = co_await engine.sessions().loadMore();
    co_return ok;
}

QCoro::Task<int> listSessions(Engine& engine, const Invocation& inv)
{
    const bool ok = co_await loadAllSessions(engine);
    if (!ok)
        co_return report(engine.sessions().lastFailure());
    for (const SessionSummary& row : engine.sessions().items.items()) {
        if (inv.json) {
            writeOut(QString::fromUtf8(QJsonDocument(row.toJson()).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
        } else {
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
        ok = co_await engine.sessions().softDelete(id);
    }
    if (!ok)
        co_return report(engine.sessions().lastFailure());
    co_return Success;
}

QCoro::Task<int> history(Engine& engine, const Invocation& inv)
{
    const QString id = inv.arguments.value(0);
    co_await engine.chat().resumeSession(id);
    SessionState* state = engine.chat().stateOf(id);
    while (inv.all && state && state->olderCursor) {
        const std::optional<QString> before = state->olderCursor;
        co_await engine.chat().loadOlderTranscript();
        if (state->olderCursor == before)
            break; // the older page failed
    }
    if (state)
        printMessages(state->messages(), inv.json);
    co_return Success;
}

/// Streams one turn to standard output and answers what the agent asks.
class TurnPrinter : public QObject {
public:
    TurnPrinter(Engine& engine, const Invocation& inv, SessionState& state)
        : m_engine(engine)
        , m_inv(inv)
        , m_state(state)
        , m_answers(inv.answers)
    {
        connect(&engine.transport(), &LiveTransport::eventReceived, this, [this](const ServerEvent& event) {
            if (sessionIdOf(event) != m_state.sessionId())
                return;
            if (const auto* delta = std::get_if<ContentDelta>(&event)) {
                if (!m_inv.json)
                    writeOut(delta->delta);
            } else if (const auto* call = std::get_if<ToolCall>(&event)) {
                if (!m_inv.json)
                    writeErr(u"\n[%1]\n"_s.arg(systemTexts().chatToolCallLabel(call->toolName)));
            } else if (std::holds_alternative<AnswerReplace>(event)) {
                if (!m_inv.json)
                    writeErr(u"\n[answer replaced]\n"_s);
            } else if (const auto* error = std::get_if<ErrorEvent>(&event)) {
                m_failed = true;
                writeErr(systemTexts().chatSystemError(error->message) + QLatin1Char('\n'));
            }
        });
        connect(&engine.transport(), &LiveTransport::stateChanged, this, [this](LiveState s) {
            if ((s == LiveState::Closed || s == LiveState::Error) && !m_done) {
                m_failed = true;
                m_lost = true;
            }
        });
        connect(&state, &SessionState::activePermissionRequestChanged, this, [this] { answerPermission(); });
        connect(&state, &SessionState::activeQuestionRequestChanged, this, [this] { answerQuestion(); });
    }

    bool failed() const { return m_failed; }
    bool lost() const { return m_lost; }
    void finish() { m_done = true; }

private:
    void answerPermission()
    {
        const auto& request = m_state.activePermissionRequest();
        if (!request)
            return;
        QString policy = m_inv.permission;
        if (policy.isEmpty())
            policy = stdinIsTerminal() ? QStringLiteral("ask") : QStringLiteral("deny");
        if (policy == u"ask") {
            const QString input = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(request->input)).toJson(QJsonDocument::Compact));
            const auto choice = prompt(tr(QT_TRANSLATE_NOOP("Cli", "\nAllow %1 %2? [y]es once, [s]ession, [a]lways, [n]o: ")).arg(request->toolName, input), false);
            const QString c = choice.value_or(QString()).trimmed().toLower();
            policy = c.startsWith(u'y') ? u"allow"_s : c.startsWith(u's') ? u"allow-session"_s : c.startsWith(u'a') ? u"allow-always"_s : u"deny"_s;
        }
        QString decision = QStringLiteral("allow");
        std::optional<QString> persistAs;
        if (policy == u"allow")
            persistAs = QStringLiteral("once");
        else if (policy == u"allow-session")
            persistAs = QStringLiteral("session");
        else if (policy == u"allow-always")
            persistAs = QStringLiteral("always");
        else
            decision = QStringLiteral("deny");
        const QString requestId = request->requestId;
        try {
            m_engine.chat().respondPermission(requestId, decision, persistAs);
        } catch (const std::exception&) {
            m_failed = true;
        }
    }

    void answerQuestion()
    {
        const auto& request = m_state.activeQuestionRequest();
        if (!request)
            return;
        QMap<QString, QString> answers;
        for (const QVariantMap& question : request->questions) {
            if (m_answers.isEmpty())
                break;
            answers.insert(question.value(QStringLiteral("question")).toString(), m_answers.takeFirst());
        }
        const QString requestId = request->requestId;
        try {
            m_engine.chat().respondQuestion(requestId, answers);
        } catch (const std::exception&) {
            m_failed = true;
        }
    }

    Engine& m_engine;
    const Invocation& m_inv;
    SessionState& m_state;
    QStringList m_answers;
    bool m_failed = false;
    bool m_lost = false;
    bool m_done = false;
};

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

QCoro::Task<int> chat(Engine& engine, const Invocation& inv)
{
    const QString token = engine.auth().currentToken().value_or(QString());
    engine.transport().connect(token);
    const bool authed = co_await waitUntil([&] {
        const LiveState s = engine.transport().state();
        return s == LiveState::Authed || s == LiveState::Error;
    }, std::chrono::milliseconds(15000));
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
    TurnPrinter printer(engine, inv, *state);
    const QString message = inv.arguments.join(QLatin1Char(' '));
    engine.chat().sendUserMessage(message);

    g_interrupted = false;
    std::signal(SIGINT, onInterrupt);
    bool cancelSent = false;
    co_await waitUntil([&] {
        if (g_interrupted && !cancelSent) {
            cancelSent = true;
            try {
                engine.chat().cancel();
            } catch (const std::exception&) {
            }
        }
        return !state->isStreaming() || printer.lost();
    }, std::chrono::milliseconds(-1));
    printer.finish();
    std::signal(SIGINT, SIG_DFL);
    if (!inv.json)
        writeOut(QStringLiteral("\n"));
    else
        printMessages(state->messages(), true);
    if (!inv.sessionId)
        writeErr(tr(QT_TRANSLATE_NOOP("Cli", "Conversation: %1")).arg(id) + QLatin1Char('\n'));
    co_await engine.transport().close();
    co_return printer.failed() ? TurnFailed : Success;
}

} // namespace

QString usageText()
{
    return QStringLiteral(
        "usage: orvane [--server URL] [--email ADDRESS] [--password-stdin] COMMAND [ARGS]\n"
        "  --server URL        the workspace server; default $ORVANE_SERVER, else the build's locked server\n"
        "  --email ADDRESS     sign in as this account for this one command\n"
        "  --password-stdin    read the password from the first line of standard input\n"
        "commands:\n"
        "  login | logout | whoami\n"
        "  sessions [--json]\n"
        "  chat [--session ID] [--permission ask|allow|allow-session|allow-always|deny] [--answer TEXT]... [--json] MESSAGE\n"
        "  history ID [--all] [--json]\n"
        "  rename ID TITLE | pin ID | unpin ID | delete ID\n");
}

std::optional<Invocation> parse(const QStringList& args, QString& error)
{
    Invocation inv;
    const QString fromEnvironment = qEnvironmentVariable("ORVANE_SERVER");
    inv.server = fromEnvironment.isEmpty() ? ServerCatalog::builtIn().lockedServerUrl() : fromEnvironment;
    int i = 0;
    const auto value = [&](const QString& option) -> std::optional<QString> {
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(option);
            return std::nullopt;
        }
        return args[++i];
    };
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
    for (; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--json" && (inv.command == u"sessions" || inv.command == u"chat" || inv.command == u"history")) {
            inv.json = true;
        } else if (a == u"--all" && inv.command == u"history") {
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
            inv.arguments << a;
        }
    }
    inv.server = ServerCatalog::builtIn().canonicalize(inv.server.trimmed());
    const QMap<QString, int> arity { { u"login"_s, 0 }, { u"logout"_s, 0 }, { u"whoami"_s, 0 }, { u"sessions"_s, 0 },
        { u"history"_s, 1 }, { u"rename"_s, 2 }, { u"pin"_s, 1 }, { u"unpin"_s, 1 }, { u"delete"_s, 1 } };
    if (inv.command == u"chat") {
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

QCoro::Task<int> run(Invocation inv)
{
    // --email signs in for this one command: nothing is read from or written to the keychain.
    const bool remembered = !inv.email || inv.command == u"login";
    Engine engine(inv.server, remembered);
    // Whether a session is kept is read before the restore, which drops one the server rejects.
    bool kept = false;
    if (!inv.email && inv.command != u"login" && inv.command != u"logout")
        kept = co_await engine.keepsSession();
    engine.start();
    co_await engine.auth().waitRestored();

    if (inv.command == u"login")
        {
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
    if (inv.command == u"sessions")
        {
        const int status = co_await listSessions(engine, inv);
        co_return status;
    }
    if (inv.command == u"history")
        {
        const int status = co_await history(engine, inv);
        co_return status;
    }
    if (inv.command == u"chat")
        {
        const int status = co_await chat(engine, inv);
        co_return status;
    }
    {
        const int status = co_await changeSession(engine, inv);
        co_return status;
    }
}

} // namespace orvane::cli
