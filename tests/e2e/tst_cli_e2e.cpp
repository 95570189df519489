#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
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
    static bool startKernel(QProcess& kernel, const QString& streamRate, QString& server, const QString& listen = u"127.0.0.1:0"_s)
    {
        kernel.start(QStringLiteral(ORVANE_KERNEL_BINARY),
            { u"--listen"_s, listen, u"--seed-demo"_s, u"--demo-password"_s, kPassword, u"--stream-rate"_s, streamRate });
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
