/*
 * Runs a kernel process and talks to it over HTTP and WebSocket, turning Qt's asynchronous calls
 * into blocking steps a test can write in sequence. A test starts the process first, because the
 * URLs are built from the port and scheme parsed out of its standard output. Every REST helper
 * ends in one request function that returns status, raw body and parsed object. On the WebSocket
 * side, incoming messages enter a queue as the event loop runs, and the waiting helpers take them
 * out in order of arrival, so an event consumed by one is gone for the next.
 */
#include "kernel_harness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace kt {

QString KernelProcess::binary() {
    return QStringLiteral(ORVANE_KERNEL_BINARY);
}

KernelProcess::~KernelProcess() {
    stop();
}

bool KernelProcess::start(const QStringList& extra) {
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // Port 0 lets the system pick a free port, so parallel runs do not collide; the real number is
    // read back from the output below.
    QStringList args { u"--listen"_s, u"127.0.0.1:0"_s, u"--seed-demo"_s, u"--stream-rate"_s,
        u"0"_s, u"--pbkdf2-iterations"_s, u"2000"_s };
    if (m_passwordArgument)
        args += { u"--demo-password"_s, kDemoPassword };
    args += extra;
    if (m_environment)
        m_process->setProcessEnvironment(*m_environment);
    m_process->start(binary(), args);
    if (!m_process->waitForStarted(5000))
        return false;
    static const QRegularExpression line(u"listening on (https?)://127\\.0\\.0\\.1:(\\d+)"_s);
    QByteArray out;
    QDeadlineTimer deadline(10000);
    // The line may arrive in pieces, so the pattern is tried on everything read so far. Waiting in
    // slices of 100 ms lets an early exit of the process end the loop long before the 10 seconds
    // are over.
    while (!deadline.hasExpired()) {
        if (m_process->state() == QProcess::NotRunning)
            return false;
        m_process->waitForReadyRead(100);
        out += m_process->readAllStandardOutput();
        const auto match = line.match(QString::fromUtf8(out));
        if (match.hasMatch()) {
            m_startOutput = QString::fromUtf8(out);
            m_tls = match.captured(1) == u"https"_s;
            m_port = static_cast<quint16>(match.captured(2).toUInt());
            return true;
        }
    }
    return false;
}

void KernelProcess::stop() {
    if (!m_process)
        return;
    // Asks politely first and kills after 5 seconds, so a hung process cannot block the test run.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
    // The collected error text goes with the process, so a test must read it before stopping or
    // restarting.
    m_errorOutput.clear();
    m_port = 0;
    m_startOutput.clear();
}

void KernelProcess::kill() {
    if (!m_process)
        return;
    m_process->kill();
    m_process->waitForFinished(5000);
    m_process.reset();
    m_errorOutput.clear();
    m_port = 0;
}

QString KernelProcess::baseUrl() const {
    return u"%1://127.0.0.1:%2"_s.arg(m_tls ? u"https"_s : u"http"_s).arg(m_port);
}

QUrl KernelProcess::wsUrl() const {
    return QUrl(u"%1://127.0.0.1:%2/ws"_s.arg(m_tls ? u"wss"_s : u"ws"_s).arg(m_port));
}

QString KernelProcess::errorOutput() const {
    if (!m_process)
        return QString();
    // Written before the "listening on" line, but perhaps not yet taken from the pipe.
    if (m_process->state() == QProcess::Running)
        m_process->waitForReadyRead(0);
    QCoreApplication::processEvents();
    // Reading drains the process's buffer, so new text is appended to the mutable member and
    // repeated calls return the whole output.
    m_errorOutput += QString::fromUtf8(m_process->readAllStandardError());
    return m_errorOutput;
}

qint64 KernelProcess::pid() const {
    return m_process ? m_process->processId() : 0;
}

QString Reply::errorCode() const {
    // Both {"error":{"code":"x"}} and {"error":"x"} give "x"; a missing member is undefined and
    // converts to an empty string.
    const QJsonValue error = json.value(u"error"_s);
    if (error.isObject())
        return error.toObject().value(u"code"_s).toString();
    return error.toString();
}

Reply Rest::call(
    const QByteArray& method, const QString& path, const QByteArray& body, const QString& token) {
    QNetworkRequest request(QUrl(m_base + path));
    request.setRawHeader("Accept", "application/json");
    if (m_tls)
        request.setSslConfiguration(*m_tls);
    // An empty JSON object still serialises to "{}", so post() and patch() send the header even
    // then, while get() and del() do not.
    if (!body.isEmpty())
        request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = m_nam.sendCustomRequest(request, method, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    // The spy only sees signals emitted after it was made, so a reply that is already finished
    // must not be waited for. Without an HTTP answer, such as a refused connection, the status
    // below becomes 0.
    if (!reply->isFinished())
        done.wait(20000);
    Reply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    // A body that is not a JSON object leaves json empty; the raw bytes remain in body.
    out.json = QJsonDocument::fromJson(out.body).object();
    reply->deleteLater();
    return out;
}

Reply Rest::post(const QString& path, const QJsonObject& body, const QString& token) {
    return call("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

Reply Rest::patch(const QString& path, const QJsonObject& body, const QString& token) {
    return call("PATCH", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

Reply Rest::login(const QString& email, const QString& password, bool restore) {
    QJsonObject body { { u"email"_s, email }, { u"password"_s, password } };
    if (restore)
        body.insert(u"restore"_s, true);
    return post(u"/v1/auth/login"_s, body);
}

QString Rest::token(const QString& email, const QString& password) {
    // A failed sign-in yields an empty string, with which call() sends no Authorization header.
    return login(email, password).json.value(u"access_token"_s).toString();
}

Live::Live()
    : m_socket(std::make_unique<QWebSocket>()) {
    QObject::connect(m_socket.get(), &QWebSocket::textMessageReceived, m_socket.get(),
        [this](const QString& text) {
            const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
            m_queue.enqueue(doc.isObject() ? doc.object() : QJsonObject { { u"_raw"_s, text } });
        });
}

Live::~Live() {
    // The queue is declared after the socket and so destroyed before it; cutting the connections
    // first keeps a late message from reaching a dead queue.
    m_socket->disconnect();
    m_socket->abort();
}

bool Live::open(const QUrl& url) {
    // The spy must exist before open() so that the signal cannot be missed.
    QSignalSpy connected(m_socket.get(), &QWebSocket::connected);
    m_socket->open(url);
    return connected.wait(5000);
}

bool Live::openAuthed(const QUrl& url, const QString& token) {
    if (!open(url))
        return false;
    send(QJsonObject { { u"type"_s, u"auth"_s }, { u"token"_s, token } });
    // The acknowledgement must be the very first message; any other event in its place is consumed
    // and makes the result false.
    const auto ack = next();
    return ack && ack->value(u"type"_s).toString() == u"auth_ack"_s;
}

void Live::send(const QJsonObject& event) {
    m_socket->sendTextMessage(
        QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)));
}

void Live::sendText(const QString& text) {
    m_socket->sendTextMessage(text);
}

void Live::close() {
    QSignalSpy gone(m_socket.get(), &QWebSocket::disconnected);
    m_socket->close();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        gone.wait(3000);
}

std::optional<QJsonObject> Live::next(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // qWait() runs the event loop, which is what fills the queue. A message already queued is
    // returned at once, even with a timeout of 0.
    while (m_queue.isEmpty() && !deadline.hasExpired())
        QTest::qWait(5);
    if (m_queue.isEmpty())
        return std::nullopt;
    return m_queue.dequeue();
}

std::optional<QJsonObject> Live::waitFor(
    const QString& type, int timeoutMs, QList<QJsonObject>* skipped) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // All skipped events share one deadline: if the first takes 1200 of 5000 ms, the next gets
        // 3800. The minimum of 1 covers time running out between the loop's check and this call.
        const auto event = next(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        if (!event)
            return std::nullopt;
        if (event->value(u"type"_s).toString() == type)
            return event;
        if (skipped)
            skipped->append(*event);
    }
    return std::nullopt;
}

QList<QJsonObject> Live::until(const QString& type, int timeoutMs) {
    QList<QJsonObject> events;
    // On a timeout the list holds just the skipped events, so a caller has to check that the last
    // one has the wanted type.
    if (const auto last = waitFor(type, timeoutMs, &events))
        events.append(*last);
    return events;
}

bool Live::quietFor(int ms) {
    // Waits the full time and consumes nothing; a message left in the queue from earlier also
    // makes the result false.
    QTest::qWait(ms);
    return m_queue.isEmpty();
}

bool Live::isConnected() const {
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool Live::waitDisconnected(int timeoutMs) {
    // An already closed socket emits no further signal, so waiting for one would use up the whole
    // timeout.
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        return true;
    QSignalSpy gone(m_socket.get(), &QWebSocket::disconnected);
    return gone.wait(timeoutMs) || m_socket->state() == QAbstractSocket::UnconnectedState;
}

QString joinDeltas(const QList<QJsonObject>& events, const QString& type) {
    QString out;
    // Keeps arrival order and ignores other types: deltas "Hel" and "lo" with a different event
    // between them give "Hello".
    for (const QJsonObject& event : events)
        if (event.value(u"type"_s).toString() == type)
            out += event.value(u"delta"_s).toString();
    return out;
}

QStringList types(const QList<QJsonObject>& events) {
    QStringList out;
    for (const QJsonObject& event : events)
        out.append(event.value(u"type"_s).toString());
    return out;
}

QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace kt
