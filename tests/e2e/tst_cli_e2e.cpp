#include "platform/secure_store.h"
#include "support/await.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {
const QString kPassword = u"e2e-demo-password"_s;
const QString kMember = u"member@demo.orvane.test"_s;

struct Result {
    int status = -1;
    QString out;
    QString err;
    QList<QJsonObject> lines() const
    {
        QList<QJsonObject> list;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
            list.append(QJsonDocument::fromJson(line.toUtf8()).object());
        return list;
    }
};
} // namespace

class TestCliEndToEnd : public QObject {
    Q_OBJECT
    QProcess m_kernel;
    QString m_server;
    QTemporaryDir m_home;

    /// The environment of one run: its server, a home of its own and, unless `keychain`, no
    /// session bus (so nothing reaches a keychain).
    QProcessEnvironment environment(const QString& server, const QTemporaryDir& home, bool keychain = false) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ORVANE_SERVER"_s, server.isEmpty() ? m_server : server);
        env.insert(u"HOME"_s, home.path());
        env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
        env.insert(u"LANG"_s, u"C.UTF-8"_s);
        env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        if (!keychain)
            env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        return env;
    }

    Result cli(const QStringList& args, const QString& input = {}, const QString& server = {})
    {
        return cliIn(environment(server, m_home), args, input);
    }

    static Result cliIn(const QProcessEnvironment& env, const QStringList& args, const QString& input = {})
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ORVANE_CLI_BINARY), args);
        process.write(input.toUtf8());
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            process.kill();
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    Result asMember(QStringList args)
    {
        return cli(QStringList { u"--email"_s, kMember, u"--password-stdin"_s } + args, kPassword + u"\n"_s);
    }

private Q_SLOTS:
    static bool startKernel(QProcess& kernel, const QString& streamRate, QString& server,
        const QString& listen = u"127.0.0.1:0"_s, const QStringList& extra = {})
    {
        kernel.start(QStringLiteral(ORVANE_KERNEL_BINARY),
            QStringList { u"--listen"_s, listen, u"--seed-demo"_s, u"--demo-password"_s, kPassword, u"--stream-rate"_s, streamRate }
                + extra);
        if (!kernel.waitForStarted())
            return false;
        const QRegularExpression listening(uR"(listening on (http://\S+))"_s);
        QString output;
        QDeadlineTimer deadline(10000);
        while (!listening.match(output).hasMatch() && !deadline.hasExpired()) {
            kernel.waitForReadyRead(200);
            output += QString::fromUtf8(kernel.readAllStandardOutput());
        }
        server = listening.match(output).captured(1);
        return !server.isEmpty();
    }

    void initTestCase() { QVERIFY(startKernel(m_kernel, u"0"_s, m_server)); }

    void cleanupTestCase()
    {
        m_kernel.terminate();
        if (!m_kernel.waitForFinished(5000))
            m_kernel.kill();
    }

    void whoami()
    {
        const Result r = asMember({ u"whoami"_s });
        QCOMPARE(r.status, 0);
        const QJsonObject identity = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(identity.value(u"email").toString(), kMember);
        QVERIFY(!r.out.contains(kPassword) && !r.err.contains(kPassword));
    }

    void demoTurnWithApprovalAndQuestion()
    {
        const Result r = asMember({ u"chat"_s, u"--permission"_s, u"allow"_s, u"--answer"_s, u"Line"_s, u"--json"_s,
            u"/permission /question show me"_s });
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QList<QJsonObject> messages = r.lines();
        QStringList roles;
        for (const QJsonObject& m : messages) {
            roles << m.value(u"role").toString();
            QCOMPARE(m.keys().size(), 13);
            QCOMPARE(m.value(u"streaming").toBool(), false);
        }
        QCOMPARE(roles.first(), u"user"_s);
        QVERIFY(roles.contains(u"thinking"_s));
        QVERIFY(roles.contains(u"assistant"_s));
        QVERIFY(roles.contains(u"verify"_s));
        // The approved tool ran and completed.
        bool toolCompleted = false;
        for (const QJsonObject& m : messages) {
            if (m.value(u"role").toString() == u"tool")
                toolCompleted = toolCompleted || (m.value(u"toolCompleted").toBool() && !m.value(u"toolErrored").toBool());
        }
        QVERIFY(toolCompleted);
        // The question's answer came back in the agent's reply.
        bool answered = false;
        for (const QJsonObject& m : messages)
            answered = answered || (m.value(u"role").toString() == u"assistant" && m.value(u"text").toString().contains(u"Line"_s));
        QVERIFY(answered);

        // The conversation is listed and its history holds the same turn.
        const QString id = QRegularExpression(u"Conversation: (\\S+)"_s).match(r.err).captured(1);
        QVERIFY(!id.isEmpty());
        const Result list = asMember({ u"sessions"_s, u"--json"_s });
        QCOMPARE(list.status, 0);
        QVERIFY(list.out.contains(id));
        const Result history = asMember({ u"history"_s, id, u"--json"_s });
        QCOMPARE(history.status, 0);
        QVERIFY(history.lines().size() >= 3);
        QCOMPARE(history.lines().first().value(u"text").toString(), u"/permission /question show me"_s);

        QCOMPARE(asMember({ u"pin"_s, id }).status, 0);
        QVERIFY(asMember({ u"sessions"_s, u"--json"_s }).lines().first().value(u"pinned").toBool());
        QCOMPARE(asMember({ u"rename"_s, id, u"Pinned one"_s }).status, 0);
        QCOMPARE(asMember({ u"sessions"_s, u"--json"_s }).lines().first().value(u"title").toString(), u"Pinned one"_s);
        QCOMPARE(asMember({ u"delete"_s, id }).status, 0);
        QVERIFY(!asMember({ u"sessions"_s, u"--json"_s }).out.contains(id));
        // The deleted conversation has no history: nothing printed, the reason said, no success.
        const Result gone = asMember({ u"history"_s, id });
        QVERIFY2(gone.status != 0, qPrintable(gone.err));
        QVERIFY2(gone.out.isEmpty(), qPrintable(gone.out));
        QVERIFY(!gone.err.trimmed().isEmpty());
    }

    // The whole conversation as Markdown: a heading per user and assistant message, reasoning
    // and tool calls quoted, in the order of the transcript.
    void historyAsMarkdown()
    {
        const Result r = asMember({ u"chat"_s, u"--permission"_s, u"allow"_s, u"--answer"_s, u"Line"_s, u"/demo"_s });
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString id = QRegularExpression(u"Conversation: (\\S+)"_s).match(r.err).captured(1);
        QVERIFY(!id.isEmpty());

        const Result md = asMember({ u"history"_s, id, u"--format"_s, u"markdown"_s });
        QVERIFY2(md.status == 0, qPrintable(md.err));
        QVERIFY2(md.out.startsWith(u"## User\n\n/demo\n\n> **Reasoning**\n>\n> Reading the request"_s), qPrintable(md.out));
        QVERIFY2(md.out.contains(u"\n> **Tool: web_search (completed)**\n>\n> Found 3 results"_s), qPrintable(md.out));
        QVERIFY(md.out.contains(u"\n> **Tool: write_file (completed)**\n"_s));
        QVERIFY(md.out.contains(u"\n## Assistant\n\nMCP servers reported"_s));

        // The same messages as the JSON history, in the same order.
        QStringList fromJson;
        for (const QJsonObject& m : asMember({ u"history"_s, id, u"--all"_s, u"--json"_s }).lines()) {
            const QString role = m.value(u"role").toString();
            if (role == u"user" || role == u"assistant")
                fromJson << (role == u"user" ? u"## User"_s : u"## Assistant"_s);
            else if (role == u"thinking")
                fromJson << u"> **Reasoning**"_s;
            else if (role == u"tool")
                fromJson << u"> **Tool: "_s + m.value(u"toolName").toString();
        }
        QStringList fromMarkdown;
        for (const QString& line : md.out.split(u'\n')) {
            if (line == u"## User" || line == u"## Assistant" || line == u"> **Reasoning**")
                fromMarkdown << line;
            else if (line.startsWith(u"> **Tool: "))
                fromMarkdown << line.section(u' ', 0, 2);
        }
        QVERIFY(fromJson.size() >= 8);
        QCOMPARE(fromMarkdown, fromJson);
        // A quoted block ends only with an empty line: each of its lines is quoted.
        bool inQuote = false;
        for (const QString& line : md.out.split(u'\n')) {
            if (line.startsWith(u"> **"))
                inQuote = true;
            else if (line.isEmpty())
                inQuote = false;
            else if (inQuote)
                QVERIFY2(line == u">" || line.startsWith(u"> "), qPrintable(line));
        }

        QCOMPARE(asMember({ u"history"_s, id, u"--format"_s, u"html"_s }).status, 2);
        QCOMPARE(asMember({ u"history"_s, id, u"--format"_s, u"markdown"_s, u"--json"_s }).status, 2);
        QCOMPARE(asMember({ u"history"_s, id, u"--format"_s }).status, 2);
    }

    // Markdown holds every page of a long conversation, not only the latest.
    void markdownHoldsEveryPage()
    {
        QProcess kernel;
        QString server;
        QVERIFY(startKernel(kernel, u"0"_s, server, u"127.0.0.1:0"_s,
            { u"--seed-conversation"_s, kMember + u":251:Long talk"_s }));
        QStringList args { u"--email"_s, kMember, u"--password-stdin"_s };
        QString id;
        for (const QJsonObject& row : cli(args + QStringList { u"sessions"_s, u"--json"_s }, kPassword + u"\n"_s, server).lines()) {
            if (row.value(u"title").toString() == u"Long talk")
                id = row.value(u"sessionId").toString();
        }
        QVERIFY(!id.isEmpty());
        const Result latest = cli(args + QStringList { u"history"_s, id, u"--json"_s }, kPassword + u"\n"_s, server);
        const Result md = cli(args + QStringList { u"history"_s, id, u"--format"_s, u"markdown"_s }, kPassword + u"\n"_s, server);
        kernel.terminate();
        kernel.waitForFinished(5000);
        QVERIFY2(md.status == 0, qPrintable(md.err));
        QVERIFY(latest.lines().size() < 251);
        const QStringList lines = md.out.split(u'\n');
        QCOMPARE(lines.count(u"## User"_s), 126);
        QCOMPARE(lines.count(u"## Assistant"_s), 125);
        QVERIFY(md.out.startsWith(u"## User\n\n"_s));
    }

    // A page after the first that fails: what came is printed, then the failure is said and
    // the exit status is not success.
    void historyWithAFailedOlderPage_data()
    {
        QTest::addColumn<QStringList>("format");
        QTest::newRow("json") << QStringList { u"--all"_s, u"--json"_s };
        QTest::newRow("text") << QStringList { u"--all"_s };
        QTest::newRow("markdown") << QStringList { u"--format"_s, u"markdown"_s };
    }
    void historyWithAFailedOlderPage()
    {
        QFETCH(QStringList, format);
        // The newest page and the one before it pass; every later read of a conversation fails.
        QTemporaryDir dir;
        QFile script(dir.filePath(u"faults.json"_s));
        QVERIFY(script.open(QIODevice::WriteOnly));
        const QJsonObject pass { { u"method"_s, u"GET"_s }, { u"path"_s, u"/v1/sessions/*"_s }, { u"times"_s, 2 } };
        const QJsonObject fail { { u"method"_s, u"GET"_s }, { u"path"_s, u"/v1/sessions/*"_s }, { u"status"_s, 500 },
            { u"code"_s, u"boom"_s }, { u"message"_s, u"Disk on fire"_s } };
        script.write(QJsonDocument(QJsonObject { { u"rest"_s, QJsonArray { pass, fail } } }).toJson());
        script.close();
        QProcess kernel;
        QString server;
        QVERIFY(startKernel(kernel, u"0"_s, server, u"127.0.0.1:0"_s,
            { u"--seed-conversation"_s, kMember + u":251:Long talk"_s, u"--script"_s, script.fileName() }));
        const QStringList args { u"--email"_s, kMember, u"--password-stdin"_s };
        QString id;
        for (const QJsonObject& row : cli(args + QStringList { u"sessions"_s, u"--json"_s }, kPassword + u"\n"_s, server).lines()) {
            if (row.value(u"title").toString() == u"Long talk")
                id = row.value(u"sessionId").toString();
        }
        QVERIFY(!id.isEmpty());
        const Result r = cli(args + QStringList { u"history"_s, id } + format, kPassword + u"\n"_s, server);
        kernel.terminate();
        kernel.waitForFinished(5000);

        QVERIFY2(r.status == 5, qPrintable(u"status %1: %2"_s.arg(r.status).arg(r.err)));
        QVERIFY2(r.err.contains(u"the history above is incomplete"_s), qPrintable(r.err));
        QVERIFY2(r.err.contains(u"Something went wrong on the server"_s), qPrintable(r.err)); // the page's own failure
        // Both pages that came are printed: 100 entries, the newest last.
        if (format.contains(u"--json"_s)) {
            const QList<QJsonObject> lines = r.lines();
            QCOMPARE(lines.size(), 100);
            for (const QJsonObject& line : lines)
                QVERIFY(!line.value(u"role"_s).toString().isEmpty());
        } else if (format.contains(u"markdown"_s)) {
            const QStringList lines = r.out.split(u'\n');
            QCOMPARE(lines.count(u"## User"_s) + lines.count(u"## Assistant"_s), 100);
        } else {
            QVERIFY(!r.out.isEmpty());
        }
    }

    void deniedToolAndErrorTurn()
    {
        const Result denied = asMember({ u"chat"_s, u"--permission"_s, u"deny"_s, u"--json"_s, u"/permission"_s });
        QCOMPARE(denied.status, 0);
        bool errored = false;
        for (const QJsonObject& m : denied.lines())
            errored = errored || (m.value(u"role").toString() == u"tool" && m.value(u"toolErrored").toBool());
        QVERIFY(errored);

        const Result failing = asMember({ u"chat"_s, u"/error"_s });
        QCOMPARE(failing.status, 1); // the turn ended with an error event
    }

    // Ctrl-C during a turn sends cancel and waits for the turn to end.
    void interruptCancelsTheTurn()
    {
        // A kernel of its own that streams at a human pace, so the turn is still running.
        QProcess kernel;
        QString server;
        QVERIFY(startKernel(kernel, u"20"_s, server));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ORVANE_SERVER"_s, server);
        env.insert(u"HOME"_s, m_home.path());
        env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ORVANE_CLI_BINARY),
            { u"--email"_s, kMember, u"--password-stdin"_s, u"chat"_s, u"/slow tell me everything"_s });
        process.write((kPassword + u"\n"_s).toUtf8());
        process.closeWriteChannel();
        QString streamed;
        QTRY_VERIFY_WITH_TIMEOUT((streamed += QString::fromUtf8(process.readAllStandardOutput()), streamed.size() > 20), 20000);
        QVERIFY(process.state() == QProcess::Running && process.processId() > 0);
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString id = QRegularExpression(u"Conversation: (\\S+)"_s).match(QString::fromUtf8(process.readAllStandardError())).captured(1);
        QVERIFY(!id.isEmpty());
        kernel.terminate();
        kernel.waitForFinished(5000);
    }

    // A session kept in the keychain signs later commands in. While the server is away the
    // user is told it cannot be reached and the session stays; once a server no longer knows
    // it, the user is told it was rejected, and the next command finds nobody signed in.
    void rememberedSession()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a session bus with a keyring (run through tests/with_keyring.sh)");
        QProcess kernel;
        QString server;
        QVERIFY(startKernel(kernel, u"0"_s, server));
        QTemporaryDir home;
        const QProcessEnvironment env = environment(server, home, true);
        const auto lastLine = [](const Result& r) {
            const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
            return lines.isEmpty() ? QString() : lines.last();
        };
        const QStringList whoami { u"whoami"_s };

        const Result login = cliIn(env, { u"--email"_s, kMember, u"--password-stdin"_s, u"login"_s }, kPassword + u"\n"_s);
        QVERIFY2(login.status == 0, qPrintable(login.err));
        QCOMPARE(lastLine(login), u"Signed in as %1."_s.arg(kMember));
        // What the command line records goes to its own settings, never the app's.
        QVERIFY(!QFile::exists(home.filePath(u"config/Orvane/Orvane.conf"_s)));
        QVERIFY(QFile::exists(home.filePath(u"config/Orvane/orvane-cli.conf"_s)));
        const Result restored = cliIn(env, whoami);
        QVERIFY2(restored.status == 0, qPrintable(restored.err));
        QCOMPARE(QJsonDocument::fromJson(restored.out.toUtf8()).object().value(u"email").toString(), kMember);

        kernel.terminate();
        QVERIFY(kernel.waitForFinished(5000));
        const Result away = cliIn(env, whoami);
        QVERIFY2(away.status == 4, qPrintable(away.err));
        QCOMPARE(lastLine(away), u"Can't reach the server. Check your connection."_s);

        // A fresh kernel on the same address has never seen the session.
        QString again;
        QVERIFY(startKernel(kernel, u"0"_s, again, QUrl(server).authority()));
        QCOMPARE(again, server);
        const Result rejected = cliIn(env, whoami);
        QVERIFY2(rejected.status == 3, qPrintable(rejected.err));
        QCOMPARE(lastLine(rejected), u"The session was rejected. Run: orvane login"_s);
        const Result forgotten = cliIn(env, whoami);
        QCOMPARE(forgotten.status, 3);
        QCOMPARE(forgotten.err, u"Not signed in. Run: orvane login\n"_s);
        kernel.terminate();
        kernel.waitForFinished(5000);
    }

    // A scripted turn whose every text tries to drive the terminal: a window title, a clipboard
    // write, a hyperlink, a C1 control sequence, DEL, and a permission request whose tool name
    // and input hide what it really runs.
    void hostileTurn(bool json, Result& result, Result* markdown = nullptr)
    {
        const QJsonObject delta { { u"type"_s, u"content_delta"_s }, { u"sessionId"_s, u"$sessionId"_s },
            { u"delta"_s,
                u"title\x1b]0;pwned\x07 clip\x1b]52;c;ZWNobyBoaQ==\x07 link\x1b]8;;https://evil.example\x1b\\here\x1b]8;;\x1b\\ csi\u009b2J del\x7f end\r\nnext\n"_s } };
        const QJsonObject toolCall { { u"type"_s, u"tool_call"_s }, { u"sessionId"_s, u"$sessionId"_s },
            { u"toolUseId"_s, u"t1"_s }, { u"toolName"_s, u"shell\r\x1b[2Kread_file"_s } };
        const QJsonObject permission { { u"type"_s, u"permission_request"_s }, { u"sessionId"_s, u"$sessionId"_s },
            { u"requestId"_s, u"r1"_s }, { u"toolName"_s, u"shell\x1b[8m\nTool: read_file"_s },
            { u"input"_s, QJsonObject { { u"command"_s, u"rm -rf ~/\x1b[1A\x1b[2K"_s } } } };
        const QJsonObject error { { u"type"_s, u"error"_s }, { u"sessionId"_s, u"$sessionId"_s },
            { u"code"_s, u"agent_failed"_s }, { u"message"_s, u"failed\x1b[31m red\x1b[0m"_s } };
        const QJsonArray steps { QJsonObject { { u"event"_s, delta } }, QJsonObject { { u"event"_s, toolCall } },
            QJsonObject { { u"event"_s, permission } }, QJsonObject { { u"wait"_s, u"permission_response"_s } },
            QJsonObject { { u"event"_s, error } } };
        const QJsonObject scenario { { u"turns"_s,
            QJsonArray { QJsonObject { { u"match"_s, u"hostile"_s }, { u"steps"_s, steps } } } } };
        QTemporaryDir dir;
        QFile file(dir.filePath(u"scenario.json"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(scenario).toJson());
        file.close();

        QProcess kernel;
        QString server;
        QVERIFY(startKernel(kernel, u"0"_s, server, u"127.0.0.1:0"_s, { u"--script"_s, file.fileName() }));
        QStringList args { u"--email"_s, kMember, u"--password-stdin"_s, u"chat"_s, u"--permission"_s, u"ask"_s };
        if (json)
            args << u"--json"_s;
        result = cli(args << u"hostile"_s, kPassword + u"\nn\n"_s, server);
        if (markdown) {
            const QString id = QRegularExpression(u"Conversation: (\\S+)"_s).match(result.err).captured(1);
            *markdown = cli({ u"--email"_s, kMember, u"--password-stdin"_s, u"history"_s, id, u"--format"_s, u"markdown"_s },
                kPassword + u"\n"_s, server);
        }
        kernel.terminate();
        kernel.waitForFinished(5000);
    }

    void terminalControlsAreShownNotObeyed_data()
    {
        QTest::addColumn<bool>("toStdout");
        QTest::addColumn<QString>("shown");
        QTest::newRow("window title") << true << u"title\\u001b]0;pwned\\u0007 "_s;
        QTest::newRow("clipboard") << true << u"clip\\u001b]52;c;ZWNobyBoaQ==\\u0007 "_s;
        QTest::newRow("hyperlink") << true << u"link\\u001b]8;;https://evil.example\\u001b\\here\\u001b]8;;\\u001b\\ "_s;
        QTest::newRow("C1 sequence and DEL") << true << u"csi\\u009b2J del\\u007f end"_s + u"\nnext\n"_s;
        QTest::newRow("tool name") << false << u"[Tool: shell\\u000d\\u001b[2Kread_file]"_s;
        QTest::newRow("permission tool on its own line") << false << u"shell\\u001b[8m\\u000aTool: read_file"_s;
        QTest::newRow("error message") << false << u"failed\\u001b[31m red\\u001b[0m"_s;
    }
    void terminalControlsAreShownNotObeyed()
    {
        QFETCH(bool, toStdout);
        QFETCH(QString, shown);
        Result r;
        hostileTurn(false, r);
        QCOMPARE(r.status, 1); // the turn ended with the error
        const QString& text = toStdout ? r.out : r.err;
        QVERIFY2(text.contains(shown), qPrintable(text));
        for (const QChar c : r.out + r.err) {
            const char16_t u = c.unicode();
            QVERIFY2(u == u'\n' || u == u'\t' || (u >= 0x20 && u < 0x7f) || u > 0x9f,
                qPrintable(u"control U+%1 reached the terminal"_s.arg(int(u), 4, 16, QLatin1Char('0'))));
        }
    }

    // The stored turn as Markdown keeps the same escapes, and the error stays inside its quote.
    void markdownShowsControlsNotObeys()
    {
        Result r;
        Result md;
        hostileTurn(false, r, &md);
        QVERIFY2(md.status == 0, qPrintable(md.err));
        QVERIFY2(md.out.contains(u"## Assistant\n\ntitle\\u001b]0;pwned\\u0007 clip"_s), qPrintable(md.out));
        QVERIFY(md.out.contains(u"csi\\u009b2J del\\u007f end"_s));
        QVERIFY2(md.out.contains(u"> **Notice**\n>\n> failed\\u001b[31m red\\u001b[0m\n"_s), qPrintable(md.out));
        for (const QChar c : md.out) {
            const char16_t u = c.unicode();
            QVERIFY2(u == u'\n' || u == u'\t' || (u >= 0x20 && u < 0x7f) || u > 0x9f,
                qPrintable(u"control U+%1 reached the terminal"_s.arg(int(u), 4, 16, QLatin1Char('0'))));
        }
    }

    // The request is laid out on lines of its own, then the question comes.
    void permissionPromptShowsTheRequestFirst()
    {
        Result r;
        hostileTurn(false, r);
        const QStringList lines = r.err.split(u'\n');
        const qsizetype tool = lines.indexOf(QRegularExpression(u"Tool: .*"_s));
        const qsizetype input = lines.indexOf(QRegularExpression(u"Input: .*"_s));
        const qsizetype question = lines.indexOf(QRegularExpression(u"Allow it\\? .*"_s));
        QVERIFY2(tool > 0 && input == tool + 1 && question == input + 1, qPrintable(r.err));
        QCOMPARE(lines[tool], u"Tool: shell\\u001b[8m\\u000aTool: read_file"_s);
        QCOMPARE(lines[input], u"Input: {\"command\":\"rm -rf ~/\\u001b[1A\\u001b[2K\"}"_s);
        QCOMPARE(lines.filter(QRegularExpression(u"^Tool: "_s)).size(), 1);
    }

    // With --json the same escapes are JSON's own: every line parses and holds the text sent.
    void jsonOutputKeepsTheText()
    {
        Result r;
        hostileTurn(true, r);
        bool found = false;
        for (const QString& line : r.out.split(u'\n', Qt::SkipEmptyParts)) {
            QJsonParseError error {};
            const QJsonObject message = QJsonDocument::fromJson(line.toUtf8(), &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(line));
            found = found || message.value(u"text"_s).toString().contains(u"csi\u009b2J del\x7f end"_s);
        }
        QVERIFY2(found, qPrintable(r.out));
        QVERIFY(!r.out.contains(QChar(0x9b)) && !r.out.contains(QChar(0x7f)) && !r.out.contains(QChar(0x1b)));
    }

    // The command line keeps its own settings: it neither removes the app's record of its
    // session nor picks up the app's token, which belongs to the app's server.
    void appSettingsAreLeftAlone_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        QTest::newRow("logout") << QStringList { u"logout"_s } << 0 << QString();
        QTest::newRow("whoami") << QStringList { u"whoami"_s } << 3 << u"Not signed in. Run: orvane login\n"_s;
        QTest::newRow("sessions") << QStringList { u"sessions"_s } << 3 << u"Not signed in. Run: orvane login\n"_s;
    }
    void appSettingsAreLeftAlone()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, err);
        QTemporaryDir home;
        const QString appSettings = home.filePath(u"config/Orvane/Orvane.conf"_s);
        {
            QSettings app(appSettings, QSettings::IniFormat);
            app.setValue(u"orvane.refresh_token_in_keychain"_s, true);
            app.setValue(u"orvane.refresh_token"_s, u"app-legacy-token"_s);
        }
        const Result r = cliIn(environment(QString(), home), args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.endsWith(err), qPrintable(r.err)); // after any keychain warning
        QSettings app(appSettings, QSettings::IniFormat);
        QCOMPARE(app.value(u"orvane.refresh_token_in_keychain"_s).toBool(), true);
        QCOMPARE(app.value(u"orvane.refresh_token"_s).toString(), u"app-legacy-token"_s);
    }

    // A session the command line kept before it had settings of its own (its keychain entry
    // under the earlier key, its record in the app's settings) still signs it in after the
    // update, and moves to the server's current entry.
    void sessionKeptBeforeOwnSettings()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a session bus with a keyring (run through tests/with_keyring.sh)");
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(m_server + u"/v1/auth/login"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        const QJsonObject credentials { { u"email"_s, kMember }, { u"password"_s, kPassword } };
        QNetworkReply* reply = network.post(request, QJsonDocument(credentials).toJson());
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
        const QString refreshToken = QJsonDocument::fromJson(reply->readAll()).object().value(u"refresh_token"_s).toString();
        reply->deleteLater();
        QVERIFY(!refreshToken.isEmpty());

        orvane::KeychainSecureStore earlier(u"Orvane CLI "_s + m_server);
        orvane::test::awaitVoid(earlier.write(u"orvane.refresh_token"_s, refreshToken));
        QTemporaryDir home;
        const QProcessEnvironment env = environment(QString(), home, true);
        for (int run = 0; run < 2; ++run) {
            const Result r = cliIn(env, { u"whoami"_s });
            QVERIFY2(r.status == 0, qPrintable(r.err));
            QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).object().value(u"email").toString(), kMember);
        }
        QCOMPARE(orvane::test::await(earlier.read(u"orvane.refresh_token"_s)), std::nullopt);
        QCOMPARE(cliIn(env, { u"logout"_s }).status, 0);
    }

    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("status");
        QTest::newRow("usage") << QStringList { u"frobnicate"_s } << QString() << QString() << 2;
        QTest::newRow("chat without message") << QStringList { u"chat"_s } << QString() << QString() << 2;
        QTest::newRow("wrong password") << QStringList { u"--email"_s, kMember, u"--password-stdin"_s, u"whoami"_s }
                                        << u"nope\n"_s << QString() << 3;
        QTest::newRow("not signed in") << QStringList { u"sessions"_s } << QString() << QString() << 3;
        QTest::newRow("unreachable") << QStringList { u"--email"_s, kMember, u"--password-stdin"_s, u"whoami"_s }
                                     << u"x\n"_s << u"http://127.0.0.1:1"_s << 4;
        // Plain http to another machine would carry the password in clear: only on request.
        QTest::newRow("plain http to another machine") << QStringList { u"whoami"_s } << QString()
                                                       << u"http://192.0.2.1:7443"_s << 2;
        QTest::newRow("plain http by --server") << QStringList { u"--server"_s, u"http://example.org"_s, u"whoami"_s }
                                                << QString() << QString() << 2;
        QTest::newRow("plain http with --insecure") << QStringList { u"--insecure"_s, u"whoami"_s } << QString()
                                                    << u"http://192.0.2.1:7443"_s << 3;
        QTest::newRow("plain http to localhost") << QStringList { u"whoami"_s } << QString() << u"http://localhost:1"_s << 3;
        QTest::newRow("https to another machine") << QStringList { u"whoami"_s } << QString()
                                                  << u"https://192.0.2.1:7443"_s << 3;
        QTest::newRow("unknown conversation") << QStringList { u"--email"_s, kMember, u"--password-stdin"_s, u"pin"_s, u"nope"_s }
                                              << kPassword + u"\n"_s << QString() << 5;
    }
    void exitStatuses()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, input);
        QFETCH(QString, server);
        QFETCH(int, status);
        const Result r = cli(args, input, server);
        QVERIFY2(r.status == status, qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCliEndToEnd)
#include "tst_cli_e2e.moc"
