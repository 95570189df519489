// kernel_bench: N concurrent WebSocket clients, each its own account, run T demo turns against
// orvane-kernel on loopback. Reports events per second, turn latencies and the kernel's peak
// resident memory (VmHWM from /proc). With --misbehaving M, M more peers, each from its own
// loopback address (127.0.0.10 onwards), keep attacking meanwhile: slow headers, oversized bodies
// and WebSockets that start long answers and never read. Compare the latencies of a run with
// and without them.
//
//   kernel_bench [--clients 50] [--turns 5] [--stream-rate 0] [--prompt "/markdown /tool /todo"]
//                [--misbehaving 20]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>
#include <QtEndian>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Used three ways that must agree: as the kernel's --demo-password, for the admin login, and as
// the initial and login password of the accounts created below.
const QString kPassword = u"bench-password-1"_s;

// Makes the asynchronous request look synchronous by running a nested event loop until the reply
// finishes. A reply that isn't a JSON object comes back as an empty object, so a caller that looks
// up a field then gets an empty string instead of an error.
QJsonObject postJson(QNetworkAccessManager& nam, const QString& url, const QJsonObject& body,
    const QString& token = {})
{
    QNetworkRequest request { QUrl(url) };
    request.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = nam.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    // Connected before exec(), since the loop has no other way to end.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
    // The caller of post() owns the reply, so it is released here, after its body has been read.
    // Deletion waits for the event loop.
    reply->deleteLater();
    return out;
}

// Finds one "Name:   1234 kB" line of the Linux process status and returns 1234. Returns -1 if the
// file can't be opened, for example because the process is gone, and 0 if the field isn't there,
// because an empty capture converts to 0.
qint64 procStatusKb(qint64 pid, const char* field)
{
    QFile file(u"/proc/%1/status"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression pattern(QString::fromLatin1(field) + u":\\s+(\\d+) kB"_s);
    return pattern.match(QString::fromLatin1(file.readAll())).captured(1).toLongLong();
}

// One simulated user: authenticates, opens a conversation and runs its turns back to back.
class BenchClient : public QObject {
    Q_OBJECT

public:
    // Only wires up the handlers; nothing connects until start(). The session id is picked here on
    // the client side and reused for all turns, so they land in one conversation.
    BenchClient(QUrl url, QString token, int turns, QString prompt)
        : m_url(std::move(url))
        , m_token(std::move(token))
        , m_turnsLeft(turns)
        , m_prompt(std::move(prompt))
        , m_sessionId(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        connect(&m_socket, &QWebSocket::connected, this, [this] {
            send({ { u"type"_s, u"auth"_s }, { u"token"_s, m_token } });
        });
        connect(&m_socket, &QWebSocket::textMessageReceived, this, &BenchClient::onMessage);
        connect(&m_socket, &QWebSocket::disconnected, this, [this] {
            // After a normal finish the counter stands at -1, and the error branch sets it to 0,
            // so the disconnect that follows our own close() does not emit done() a second time.
            if (m_turnsLeft > 0) {
                m_failed = true;
                Q_EMIT done();
            }
        });
    }

    // Returns at once. The rest is driven by replies: connected sends the token, and onMessage()
    // takes over from there.
    void start() { m_socket.open(m_url); }

    // Counts text messages of any type, including the replies to authentication and session start.
    qint64 events = 0;
    // One entry per message_stop, so its size is also the number of turns this client completed.
    QList<qint64> latenciesMs;
    [[nodiscard]] bool failed() const { return m_failed; }

Q_SIGNALS:
    // main() counts these signals down to end its wait, so a second one from the same client would
    // end the run early for the others.
    void done();

private:
    void send(const QJsonObject& event)
    {
        m_socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)));
    }

    // Starts a turn or finishes the client. The test sees the value before the decrement: with 5
    // turns, the calls see 5, 4, 3, 2 and 1 and send a prompt, and the sixth sees 0, closes the
    // socket and reports done.
    void nextTurn()
    {
        if (m_turnsLeft-- <= 0) {
            m_socket.close();
            Q_EMIT done();
            return;
        }
        // Started before the prompt is sent, so the latency covers the full round trip up to
        // message_stop.
        m_turnClock.start();
        send({ { u"type"_s, u"user_input"_s }, { u"sessionId"_s, m_sessionId },
            { u"text"_s, m_prompt },
            { u"messageId"_s, QUuid::createUuid().toString(QUuid::WithoutBraces) } });
    }

    // Drives the whole conversation: auth_ack leads to start_session, session_ready to the first
    // turn, and message_stop to the next one. Requests in the middle of a turn are answered
    // immediately. Other types are counted and otherwise ignored.
    void onMessage(const QString& text)
    {
        ++events;
        const QJsonObject event = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString type = event.value(u"type"_s).toString();
        if (type == u"auth_ack"_s) {
            send({ { u"type"_s, u"start_session"_s }, { u"sessionId"_s, m_sessionId } });
        } else if (type == u"session_ready"_s) {
            nextTurn();
        } else if (type == u"permission_request"_s) {
            // Requests are approved without a person, with the requestId echoed back as received.
            // The turn clock keeps running, so this round trip is part of the measured latency.
            send({ { u"type"_s, u"permission_response"_s }, { u"sessionId"_s, m_sessionId },
                { u"requestId"_s, event.value(u"requestId"_s) }, { u"decision"_s, u"allow"_s } });
        } else if (type == u"question_request"_s) {
            send({ { u"type"_s, u"question_response"_s }, { u"sessionId"_s, m_sessionId },
                { u"requestId"_s, event.value(u"requestId"_s) },
                { u"answers"_s, QJsonObject {} } });
        } else if (type == u"message_stop"_s) {
            // Must come before nextTurn(), which restarts the clock.
            latenciesMs.append(m_turnClock.elapsed());
            nextTurn();
        } else if (type == u"error"_s) {
            std::fprintf(stderr, "bench: error event %s\n", qPrintable(text));
            m_failed = true;
            // Cleared before close(), so that the disconnected handler finds no turns left and
            // leaves the single done() to this branch.
            m_turnsLeft = 0;
            m_socket.close();
            Q_EMIT done();
        }
    }

    QWebSocket m_socket;
    QUrl m_url;
    QString m_token;
    // Turns not yet started, rather than turns not yet finished: it is lowered when a prompt goes
    // out.
    int m_turnsLeft;
    QString m_prompt;
    QString m_sessionId;
    QElapsedTimer m_turnClock;
    bool m_failed = false;
};

// A masked client text frame.
QByteArray textFrame(const QByteArray& payload)
{
    // 0x81 is the FIN bit plus opcode 1, a complete text message in a single frame. The explicit
    // length makes it exactly one byte.
    QByteArray out("\x81", 1);
    // The high bit of the second byte marks the frame as masked. Sizes below 126 fit in the other
    // seven bits; larger ones put 126 there and the size in two big-endian bytes. A payload of 200
    // bytes therefore starts 81 FE 00 C8. The 64-bit form isn't produced, so a payload must not
    // exceed 65535 bytes.
    if (payload.size() < 126) {
        out.append(char(0x80 | payload.size()));
    } else {
        out.append(char(0x80 | 126));
        char size[2];
        qToBigEndian<quint16>(quint16(payload.size()), size);
        out.append(size, 2);
    }
    // WebSocket requires client frames to be masked. The key travels in the frame and the receiver
    // undoes it with the same XOR, so a constant key works as well as a random one here.
    const char mask[4] = { 0x12, 0x34, 0x56, 0x78 };
    out.append(mask, 4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        out.append(char(payload[i] ^ mask[i % 4]));
    return out;
}

// A peer that keeps misbehaving in one way, reconnecting whenever the kernel closes it.
class Misbehaver : public QObject {
    Q_OBJECT

public:
    // The order matters: peer i gets kind i % 3, both in the attacking process and in the parent
    // when it decides which peers need a token. A new kind means changing the 3 in both places.
    enum class Kind { SlowHeaders,
        OversizedBody,
        NeverReads };

    Misbehaver(Kind kind, QHostAddress source, quint16 port, QString token)
        : m_kind(kind)
        , m_source(std::move(source))
        , m_port(port)
        , m_token(std::move(token))
    {
        // One byte every 200 ms, five per second. Only SlowHeaders starts this timer.
        m_trickle.setInterval(200);
        connect(&m_trickle, &QTimer::timeout, this, [this] {
            // The timer isn't stopped when a connection drops, so a tick can fall between two
            // connections, when there is nothing to write to.
            if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
                m_socket->write("a");
        });
    }

    void start()
    {
        m_running = true;
        reconnect();
    }
    void stop()
    {
        m_running = false;
        m_trickle.stop();
        if (m_socket)
            m_socket->abort();
    }

private:
    // Starts over with a new socket for each attempt, so handlers that begin() attached to the
    // previous socket don't pile up.
    void reconnect()
    {
        if (!m_running)
            return;
        if (m_socket)
            m_socket->deleteLater();
        m_socket = new QTcpSocket(this);
        // Binding before connecting sets the source address the kernel sees, which makes this peer
        // distinct from the measuring clients on 127.0.0.1. Port 0 lets the system choose.
        m_socket->bind(m_source, 0);
        connect(m_socket, &QTcpSocket::connected, this, &Misbehaver::begin);
        // The 100 ms pause keeps a peer that is dropped at once from reconnecting in a tight loop.
        connect(m_socket, &QTcpSocket::disconnected, this,
            [this] { QTimer::singleShot(100, this, &Misbehaver::reconnect); });
        // A refused connection never was connected and so emits no disconnected signal; without
        // this handler the peer would give up after one failed attempt. The state test leaves
        // errors on a still open socket to the handler above.
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
            if (m_socket->state() == QAbstractSocket::UnconnectedState)
                QTimer::singleShot(100, this, &Misbehaver::reconnect);
        });
        m_socket->connectToHost(QHostAddress::LocalHost, m_port);
    }

    // Runs on each successful connection and sends the opening bytes for this kind of peer.
    void begin()
    {
        switch (m_kind) {
        case Kind::SlowHeaders:
            // The last header has no line end, so the request's headers never complete. The timer
            // then lengthens that header value by one "a" per tick.
            m_socket->write("GET /v1/auth/me HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
            m_trickle.start();
            break;
        case Kind::OversizedBody:
            // Announces a body of 419430400 bytes, which is 400 MiB, and the handler below then
            // starts sending it.
            m_socket->write("POST /v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/json\r\nContent-Length: 419430400\r\n\r\n");
            // Writing the headers sets off the first bytesWritten. After that, a new 256 KiB chunk
            // is queued only once the previous one has drained, so this process never buffers the
            // whole body.
            connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
                if (m_socket->bytesToWrite() == 0 && m_socket->state() == QAbstractSocket::ConnectedState)
                    m_socket->write(QByteArray(256 * 1024, 'x'));
            });
            break;
        case Kind::NeverReads: {
            // Long answers in several conversations, and nothing of them is ever read.
            m_socket->setReadBufferSize(4096);
            // The upgrade request and all frames go out in one write. Waiting for the handshake
            // reply would mean reading, which this peer doesn't do.
            QByteArray out = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                             "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
            out += textFrame(QJsonDocument(QJsonObject { { u"type"_s, u"auth"_s }, { u"token"_s, m_token } })
                                 .toJson(QJsonDocument::Compact));
            // A new session id for each of the eight prompts puts them in separate conversations.
            // They follow the auth frame because they depend on it.
            for (int i = 0; i < 8; ++i) {
                out += textFrame(QJsonDocument(QJsonObject { { u"type"_s, u"user_input"_s },
                                                   { u"sessionId"_s, QUuid::createUuid().toString(QUuid::WithoutBraces) },
                                                   { u"text"_s, u"/bench-stream"_s },
                                                   { u"messageId"_s, QUuid::createUuid().toString(QUuid::WithoutBraces) } })
                                     .toJson(QJsonDocument::Compact));
            }
            m_socket->write(out);
            break;
        }
        }
    }

    Kind m_kind;
    QHostAddress m_source;
    quint16 m_port;
    QString m_token;
    // Null until the first reconnect() and replaced by later ones, so the handlers go through this
    // member to reach the current socket.
    QTcpSocket* m_socket = nullptr;
    QTimer m_trickle;
    bool m_running = false;
};

// Takes the list by value so that sorting leaves the caller's order alone. The index is p times
// the count, rounded down and capped at the last element: with 250 values, 0.5 picks index 125,
// 0.95 picks 237, and 1.0 gives 250, capped to 249, the maximum. An empty list gives 0.
qint64 percentile(QList<qint64> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size())))];
}

} // namespace

// Runs in one of two roles. With --attack-port it only drives the attacking peers; otherwise it
// starts the kernel, creates the accounts, launches a copy of itself as attacker if asked, runs
// the clients and prints the report. Account setup comes before the clock starts, so it doesn't
// count towards the throughput.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({ { u"clients"_s, u"Concurrent clients (50)."_s, u"n"_s, u"50"_s },
        { u"turns"_s, u"Turns per client (5)."_s, u"n"_s, u"5"_s },
        { u"stream-rate"_s, u"Kernel --stream-rate (0 = unthrottled)."_s, u"r"_s, u"0"_s },
        { u"prompt"_s, u"Text of every turn."_s, u"text"_s, u"/markdown /tool /todo"_s },
        { u"misbehaving"_s, u"Attacking peers meanwhile, from other addresses (0)."_s, u"n"_s,
            u"0"_s },
        // Internal: the attackers run in a process of their own, so that their work does not
        // slow down the measuring clients. Tokens come in ORVANE_BENCH_TOKENS.
        { u"attack-port"_s, u"Run only the attacking peers against this port."_s, u"port"_s },
        { u"kernel"_s, u"Path of orvane-kernel."_s, u"path"_s,
            QStringLiteral(ORVANE_KERNEL_BINARY) } });
    parser.process(app);
    const int clients = parser.value(u"clients"_s).toInt();
    const int turns = parser.value(u"turns"_s).toInt();
    const int misbehaving = parser.value(u"misbehaving"_s).toInt();
    // Has to return before the kernel is started below, or the attacking process would launch a
    // second one.
    if (parser.isSet(u"attack-port"_s)) {
        // Tokens are matched to peers by position. split() keeps empty entries, so for three peers
        // ",,token" gives the token to peer 2, the one that needs it.
        const QStringList tokens = qEnvironmentVariable("ORVANE_BENCH_TOKENS").split(u',');
        QList<Misbehaver*> attackers;
        for (int i = 0; i < misbehaving; ++i) {
            // Peer i uses 127.0.0.(10 + i), so 20 peers cover .10 to .29. The sum must stay a
            // valid last octet.
            attackers.append(new Misbehaver(static_cast<Misbehaver::Kind>(i % 3),
                QHostAddress(u"127.0.0.%1"_s.arg(10 + i)),
                static_cast<quint16>(parser.value(u"attack-port"_s).toUInt()), tokens.value(i)));
            attackers.last()->start();
        }
        // Nothing here quits the loop; the parent kills this process when its clients are done.
        return QCoreApplication::exec();
    }

    QProcess kernel;
    // Listening on port 0 lets the system pick a free port, which is then read from the kernel's
    // output.
    kernel.start(parser.value(u"kernel"_s),
        { u"--listen"_s, u"127.0.0.1:0"_s, u"--seed-demo"_s, u"--demo-password"_s, kPassword,
            u"--stream-rate"_s, parser.value(u"stream-rate"_s),
            // All the good clients come from 127.0.0.1; the attackers' long answers come at once.
            u"--max-connections-per-address"_s, u"1000"_s, u"--bench-rate"_s, u"0"_s });
    QElapsedTimer startClock;
    startClock.start();
    QByteArray banner;
    // The line may arrive in pieces, so output is collected until a newline shows up. The loop
    // also ends if 5 seconds pass without output or the kernel exits, and the match below then
    // decides.
    while (!banner.contains('\n') && kernel.waitForReadyRead(5000))
        banner += kernel.readAllStandardOutput();
    const qint64 startMs = startClock.elapsed();
    // Takes the digits after the last colon: a banner ending in ":41873" gives port 41873.
    const auto match
        = QRegularExpression(u":(\\d+)\\s*$"_s).match(QString::fromLatin1(banner.trimmed()));
    if (!match.hasMatch()) {
        std::fprintf(
            stderr, "bench: kernel did not start: %s\n", kernel.readAllStandardError().constData());
        return 1;
    }
    const QString base = u"http://127.0.0.1:"_s + match.captured(1);
    const QUrl wsUrl(u"ws://127.0.0.1:"_s + match.captured(1) + u"/ws"_s);
    // Taken before any account or connection exists, as the figure to compare the peak with.
    const qint64 baselineKb = procStatusKb(kernel.processId(), "VmRSS");

    QNetworkAccessManager nam;
    const QString admin = postJson(nam, base + u"/v1/auth/login"_s,
        { { u"email"_s, u"admin@demo.orvane.test"_s }, { u"password"_s, kPassword } })
                              .value(u"access_token"_s)
                              .toString();
    QList<BenchClient*> pool;
    for (int i = 0; i < clients; ++i) {
        const QString email = u"bench-%1@demo.orvane.test"_s.arg(i);
        // The reply is not looked at; the login right after it shows whether the account can be
        // used.
        postJson(nam, base + u"/v1/admin/identities"_s,
            { { u"email"_s, email }, { u"initial_password"_s, kPassword },
                { u"role"_s, u"user"_s } },
            admin);
        const QString token = postJson(nam, base + u"/v1/auth/login"_s,
            { { u"email"_s, email }, { u"password"_s, kPassword } })
                                  .value(u"access_token"_s)
                                  .toString();
        if (token.isEmpty()) {
            std::fprintf(stderr, "bench: could not sign in %s\n", qPrintable(email));
            return 1;
        }
        pool.append(new BenchClient(wsUrl, token, turns, parser.value(u"prompt"_s)));
    }

    QStringList attackTokens;
    for (int i = 0; i < misbehaving; ++i) {
        QString token;
        // Only NeverReads authenticates; the other two kinds send no token, so no account is made
        // for them.
        if (static_cast<Misbehaver::Kind>(i % 3) == Misbehaver::Kind::NeverReads) {
            const QString email = u"reader-%1@demo.orvane.test"_s.arg(i);
            postJson(nam, base + u"/v1/admin/identities"_s,
                { { u"email"_s, email }, { u"initial_password"_s, kPassword },
                    { u"role"_s, u"user"_s } },
                admin);
            token = postJson(nam, base + u"/v1/auth/login"_s,
                { { u"email"_s, email }, { u"password"_s, kPassword } })
                        .value(u"access_token"_s)
                        .toString();
        }
        // Appended even when empty, to keep the position in the list equal to the peer number.
        attackTokens.append(token);
    }
    QProcess attack;
    if (misbehaving > 0) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"ORVANE_BENCH_TOKENS"_s, attackTokens.join(u','));
        attack.setProcessEnvironment(environment);
        // Runs this same executable in its attacking role, with the port taken from the banner and
        // the same peer count.
        attack.start(QCoreApplication::applicationFilePath(),
            { u"--attack-port"_s, match.captured(1), u"--misbehaving"_s,
                QString::number(misbehaving) });
        // A head start, so that the good clients meet the attack in full.
        QEventLoop settle;
        QTimer::singleShot(2000, &settle, &QEventLoop::quit);
        settle.exec();
    }

    // Captured by reference along with the loop, and reduced by each done() until the wait ends.
    int remaining = clients;
    QEventLoop loop;
    for (BenchClient* client : pool)
        QObject::connect(client, &BenchClient::done, &loop, [&] {
            if (--remaining == 0)
                loop.quit();
        });
    QElapsedTimer clock;
    clock.start();
    for (BenchClient* client : pool)
        client->start();
    // Caps the run at ten minutes. Turns still open by then are missing from the latencies, which
    // makes the exit status 1.
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = double(clock.elapsed()) / 1000.0;

    qint64 events = 0;
    QList<qint64> latencies;
    int failed = 0;
    for (BenchClient* client : pool) {
        events += client->events;
        latencies += client->latenciesMs;
        failed += client->failed() ? 1 : 0;
    }
    // Read while the kernel still runs, as its /proc entry disappears with it. The high-water mark
    // covers its whole life, account setup and attack included.
    const qint64 peakKb = procStatusKb(kernel.processId(), "VmHWM");
    if (misbehaving > 0) {
        attack.kill();
        attack.waitForFinished(5000);
    }
    std::printf("kernel start to listening: %lld ms\n", static_cast<long long>(startMs));
    std::printf("clients: %d, turns each: %d, stream-rate: %s, prompt: \"%s\"\n", clients, turns,
        qPrintable(parser.value(u"stream-rate"_s)), qPrintable(parser.value(u"prompt"_s)));
    std::printf("completed turns: %lld of %d, failed clients: %d\n",
        static_cast<long long>(latencies.size()), clients * turns, failed);
    // The time runs from the first start() to the end of the wait, so connecting and
    // authenticating are part of the rate.
    std::printf("events received: %lld in %.2f s = %.0f events/s\n", static_cast<long long>(events),
        seconds, double(events) / seconds);
    std::printf("turn latency ms: p50 %lld, p95 %lld, max %lld\n",
        static_cast<long long>(percentile(latencies, 0.5)),
        static_cast<long long>(percentile(latencies, 0.95)),
        static_cast<long long>(percentile(latencies, 1.0)));
    std::printf("kernel memory: baseline RSS %lld KiB, peak RSS (VmHWM) %lld KiB\n",
        static_cast<long long>(baselineKb), static_cast<long long>(peakKb));
    if (misbehaving > 0)
        std::printf("misbehaving peers meanwhile: %d (slow headers, oversized bodies, sockets "
                    "that never read), from 127.0.0.10 onwards\n",
            misbehaving);

    kernel.terminate();
    kernel.waitForFinished(5000);
    qDeleteAll(pool);
    // Succeeds only if no client failed and all turns were completed: 50 clients with 5 turns need
    // 250 latencies.
    return failed == 0 && latencies.size() == qsizetype(clients) * turns ? 0 : 1;
}

#include "kernel_bench.moc"
