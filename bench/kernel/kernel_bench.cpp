// kernel_bench: N concurrent WebSocket clients, each its own account, run T demo turns against
// orvane-kernel on loopback. Reports events per second, turn latencies and the kernel's peak
// resident memory (VmHWM from /proc).
//
//   kernel_bench [--clients 50] [--turns 5] [--stream-rate 0] [--prompt "/markdown /tool /todo"]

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
#include <QTimer>
#include <QUuid>
#include <QWebSocket>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kPassword = u"bench-password-1"_s;

QJsonObject postJson(QNetworkAccessManager& nam, const QString& url, const QJsonObject& body,
    const QString& token = {})
{
    QNetworkRequest request { QUrl(url) };
    request.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = nam.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return out;
}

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
            if (m_turnsLeft > 0) {
                m_failed = true;
                Q_EMIT done();
            }
        });
    }

    void start() { m_socket.open(m_url); }

    qint64 events = 0;
    QList<qint64> latenciesMs;
    [[nodiscard]] bool failed() const { return m_failed; }

Q_SIGNALS:
    void done();

private:
    void send(const QJsonObject& event)
    {
        m_socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)));
    }

    void nextTurn()
    {
        if (m_turnsLeft-- <= 0) {
            m_socket.close();
            Q_EMIT done();
            return;
        }
        m_turnClock.start();
        send({ { u"type"_s, u"user_input"_s }, { u"sessionId"_s, m_sessionId },
            { u"text"_s, m_prompt },
            { u"messageId"_s, QUuid::createUuid().toString(QUuid::WithoutBraces) } });
    }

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
            send({ { u"type"_s, u"permission_response"_s }, { u"sessionId"_s, m_sessionId },
                { u"requestId"_s, event.value(u"requestId"_s) }, { u"decision"_s, u"allow"_s } });
        } else if (type == u"question_request"_s) {
            send({ { u"type"_s, u"question_response"_s }, { u"sessionId"_s, m_sessionId },
                { u"requestId"_s, event.value(u"requestId"_s) },
                { u"answers"_s, QJsonObject {} } });
        } else if (type == u"message_stop"_s) {
            latenciesMs.append(m_turnClock.elapsed());
            nextTurn();
        } else if (type == u"error"_s) {
            std::fprintf(stderr, "bench: error event %s\n", qPrintable(text));
            m_failed = true;
            m_turnsLeft = 0;
            m_socket.close();
            Q_EMIT done();
        }
    }

    QWebSocket m_socket;
    QUrl m_url;
    QString m_token;
    int m_turnsLeft;
    QString m_prompt;
    QString m_sessionId;
    QElapsedTimer m_turnClock;
    bool m_failed = false;
};

qint64 percentile(QList<qint64> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({ { u"clients"_s, u"Concurrent clients (50)."_s, u"n"_s, u"50"_s },
        { u"turns"_s, u"Turns per client (5)."_s, u"n"_s, u"5"_s },
        { u"stream-rate"_s, u"Kernel --stream-rate (0 = unthrottled)."_s, u"r"_s, u"0"_s },
        { u"prompt"_s, u"Text of every turn."_s, u"text"_s, u"/markdown /tool /todo"_s },
        { u"kernel"_s, u"Path of orvane-kernel."_s, u"path"_s,
            QStringLiteral(ORVANE_KERNEL_BINARY) } });
    parser.process(app);
    const int clients = parser.value(u"clients"_s).toInt();
    const int turns = parser.value(u"turns"_s).toInt();

    QProcess kernel;
    kernel.start(parser.value(u"kernel"_s),
        { u"--listen"_s, u"127.0.0.1:0"_s, u"--seed-demo"_s, u"--demo-password"_s, kPassword,
            u"--stream-rate"_s, parser.value(u"stream-rate"_s) });
    QElapsedTimer startClock;
    startClock.start();
    QByteArray banner;
    while (!banner.contains('\n') && kernel.waitForReadyRead(5000))
        banner += kernel.readAllStandardOutput();
    const qint64 startMs = startClock.elapsed();
    const auto match
        = QRegularExpression(u":(\\d+)\\s*$"_s).match(QString::fromLatin1(banner.trimmed()));
    if (!match.hasMatch()) {
        std::fprintf(
            stderr, "bench: kernel did not start: %s\n", kernel.readAllStandardError().constData());
        return 1;
    }
    const QString base = u"http://127.0.0.1:"_s + match.captured(1);
    const QUrl wsUrl(u"ws://127.0.0.1:"_s + match.captured(1) + u"/ws"_s);
    const qint64 baselineKb = procStatusKb(kernel.processId(), "VmRSS");

    QNetworkAccessManager nam;
    const QString admin = postJson(nam, base + u"/v1/auth/login"_s,
        { { u"email"_s, u"admin@demo.orvane.test"_s }, { u"password"_s, kPassword } })
                              .value(u"access_token"_s)
                              .toString();
    QList<BenchClient*> pool;
    for (int i = 0; i < clients; ++i) {
        const QString email = u"bench-%1@demo.orvane.test"_s.arg(i);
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
    const qint64 peakKb = procStatusKb(kernel.processId(), "VmHWM");

    std::printf("kernel start to listening: %lld ms\n", static_cast<long long>(startMs));
    std::printf("clients: %d, turns each: %d, stream-rate: %s, prompt: \"%s\"\n", clients, turns,
        qPrintable(parser.value(u"stream-rate"_s)), qPrintable(parser.value(u"prompt"_s)));
    std::printf("completed turns: %lld of %d, failed clients: %d\n",
        static_cast<long long>(latencies.size()), clients * turns, failed);
    std::printf("events received: %lld in %.2f s = %.0f events/s\n", static_cast<long long>(events),
        seconds, double(events) / seconds);
    std::printf("turn latency ms: p50 %lld, p95 %lld, max %lld\n",
        static_cast<long long>(percentile(latencies, 0.5)),
        static_cast<long long>(percentile(latencies, 0.95)),
        static_cast<long long>(percentile(latencies, 1.0)));
    std::printf("kernel memory: baseline RSS %lld KiB, peak RSS (VmHWM) %lld KiB\n",
        static_cast<long long>(baselineKb), static_cast<long long>(peakKb));

    kernel.terminate();
    kernel.waitForFinished(5000);
    qDeleteAll(pool);
    return failed == 0 && latencies.size() == qsizetype(clients) * turns ? 0 : 1;
}

#include "kernel_bench.moc"
