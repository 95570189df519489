#pragma once

// Test helpers that drive a real orvane-kernel process over loopback with plain Qt network
// classes. Deliberately independent of orvane_client: these tests check the kernel against the
// wire formats, not against the client's reading of them.

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQueue>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>
#include <memory>
#include <optional>

namespace kt {

inline const QString kDemoPassword = QStringLiteral("demo-pass-1234");
inline const QString kAdminEmail = QStringLiteral("admin@demo.orvane.test");
inline const QString kMemberEmail = QStringLiteral("member@demo.orvane.test");

// A kernel process on a free loopback port, stopped on destruction.
class KernelProcess {
public:
    KernelProcess() = default;
    ~KernelProcess();
    KernelProcess(const KernelProcess&) = delete;
    KernelProcess& operator=(const KernelProcess&) = delete;

    // Starts with --listen 127.0.0.1:0 --seed-demo --demo-password … --stream-rate 0 plus `extra`
    // (a later --stream-rate wins). False if it did not report its port in time.
    [[nodiscard]] bool start(const QStringList& extra = {});
    // For the next start: leave out "--demo-password …" (the password then comes from `extra` or
    // the environment) and start with this environment.
    void setDemoPasswordArgument(bool given) { m_passwordArgument = given; }
    void setEnvironment(const QProcessEnvironment& environment) { m_environment = environment; }
    void stop();
    // Ends the process at once (SIGKILL), as a crash or a power cut would.
    void kill();
    // "https" when the kernel reported an HTTPS address (started with --tls-cert).
    [[nodiscard]] QString baseUrl() const;
    [[nodiscard]] QUrl wsUrl() const;
    // Everything the kernel wrote on standard error so far.
    [[nodiscard]] QString errorOutput() const;
    // What the kernel printed on stdout up to and including its "listening on" line.
    [[nodiscard]] const QString& startOutput() const { return m_startOutput; }
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] qint64 pid() const;

    [[nodiscard]] static QString binary();

private:
    std::unique_ptr<QProcess> m_process;
    std::optional<QProcessEnvironment> m_environment;
    bool m_passwordArgument = true;
    quint16 m_port = 0;
    bool m_tls = false;
    QString m_startOutput;
    mutable QString m_errorOutput;
};

struct Reply {
    int status = 0;
    QByteArray body;
    QJsonObject json;

    // The error code of either envelope form, or "" when the body has none.
    [[nodiscard]] QString errorCode() const;
};

// Blocking-for-the-test REST calls; the event loop keeps running while waiting.
class Rest {
public:
    explicit Rest(QString baseUrl)
        : m_base(std::move(baseUrl)) { }

    Reply call(const QByteArray& method, const QString& path, const QByteArray& body = {},
        const QString& token = {});
    Reply get(const QString& path, const QString& token) { return call("GET", path, {}, token); }
    Reply post(const QString& path, const QJsonObject& body, const QString& token = {});
    Reply patch(const QString& path, const QJsonObject& body, const QString& token);
    Reply del(const QString& path, const QString& token) { return call("DELETE", path, {}, token); }

    // TLS settings for https (a test CA to trust).
    void setSslConfiguration(const QSslConfiguration& tls) { m_tls = tls; }

    // Signs in; the reply carries access_token, refresh_token and identity.
    Reply login(const QString& email, const QString& password, bool restore = false);
    [[nodiscard]] QString token(const QString& email, const QString& password = kDemoPassword);

private:
    QString m_base;
    QNetworkAccessManager m_nam;
    std::optional<QSslConfiguration> m_tls;
};

// A WebSocket client that queues every text message it receives.
class Live {
public:
    Live();
    ~Live();

    [[nodiscard]] bool open(const QUrl& url);
    void setSslConfiguration(const QSslConfiguration& tls) { m_socket->setSslConfiguration(tls); }
    // Opens and authenticates; false unless "auth_ack" arrives.
    [[nodiscard]] bool openAuthed(const QUrl& url, const QString& token);
    void send(const QJsonObject& event);
    void sendText(const QString& text);
    void close();

    // The next event of any type (texts that are not JSON objects come as {"_raw": text}).
    [[nodiscard]] std::optional<QJsonObject> next(int timeoutMs = 5000);
    // Skips events until one of `type` arrives; the skipped ones are appended to `skipped`.
    [[nodiscard]] std::optional<QJsonObject> waitFor(
        const QString& type, int timeoutMs = 5000, QList<QJsonObject>* skipped = nullptr);
    // Collects events until (and including) the first of `type`.
    [[nodiscard]] QList<QJsonObject> until(const QString& type, int timeoutMs = 10000);
    // True when nothing arrives within `ms`.
    [[nodiscard]] bool quietFor(int ms);
    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] bool waitDisconnected(int timeoutMs = 5000);

private:
    std::unique_ptr<QWebSocket> m_socket;
    QQueue<QJsonObject> m_queue;
};

// Concatenates the "delta" members of the events of `type`.
[[nodiscard]] QString joinDeltas(const QList<QJsonObject>& events, const QString& type);
[[nodiscard]] QStringList types(const QList<QJsonObject>& events);
[[nodiscard]] QString newUuid();

} // namespace kt
