#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kernel {

// A conversation made at start-up for benchmarks: `messages` transcript messages (user prompts
// and assistant answers taking turns) owned by the account with `email`, `charts` of whose
// answers carry a chart the way the demo's "/chart" answer does.
struct SeedConversationSpec {
    QString email;
    int messages = 0;
    QString title;
    int charts = 0;
};

// Everything the kernel can be told on its command line. There are no built-in secrets: the
// signing key comes from a file or is drawn at random for this run.
struct KernelOptions {
    QHostAddress listenAddress { QHostAddress::LocalHost };
    quint16 listenPort = 7443;
    bool allowPublic = false;
    QString dataFile; // empty: in-memory database
    QByteArray jwtSecret;
    int accessTtlSecs = 900;
    int refreshGraceSecs = 10;
    bool seedDemo = false;
    QString demoPassword;
    double streamRate = 40.0; // tokens per second; 0 streams without pauses
    QString scriptFile;
    QString signupTenant = QStringLiteral("public");
    int pbkdf2Iterations = 60000;
    qint64 dailyTokenLimit = 200000;
    qint64 monthlyTokenLimit = 4000000;
    QString wechatOutcome = QStringLiteral("ready"); // ready | expired | error
    QString tlsCertificateFile; // PEM; with tlsKeyFile, the kernel speaks HTTPS and WSS
    QString tlsKeyFile;
    QList<SeedConversationSpec> seedConversations;
    double benchRate = 200.0; // "/bench-stream" deltas per second; 0 sends without pauses
    QString benchAnswer; // empty: the built-in answer of about 50 KB

    // Limits on what one peer may hold. The defaults suit a desktop client and a handful of
    // scripts; tests set small values, load benchmarks large ones.
    int maxHeaderBytes = 64 * 1024; // one request's header block
    qint64 maxBodyBytes = 1024 * 1024; // one request's body
    int httpIdleTimeoutSecs = 30; // to finish a request, from connecting or the last one
    int maxConnectionsPerAddress = 64; // HTTP and WebSocket together
    int wsAuthTimeoutSecs = 10; // from connecting to a valid "auth"
    int wsAuthMessageBytes = 16 * 1024; // any frame or message before "auth" succeeded
    int wsMessageBytes = 8 * 1024 * 1024; // frames and messages afterwards
    qint64 wsSendQueueBytes = 16 * 1024 * 1024; // unsent events before the socket is closed
    int maxSocketsPerIdentity = 16;
    int sessionIdleSecs = 30 * 24 * 3600; // a sign-in not refreshed for this long ends
    int sessionLifetimeSecs = 90 * 24 * 3600; // and any sign-in this long after it began
    int deletionGraceSecs = 30 * 24 * 3600; // from a deletion request to the purge
    int maintenanceIntervalSecs = 3600; // purges and pruning, also run at start
    int answerJournalIntervalMs = 2000; // how often a streaming answer's text is kept on disk
    int maxTurnsPerIdentity = 8; // running or waiting for the user; more get "too_many_turns"
    int hashThreads = 2; // password hashing off the event loop
    int maxHashJobs = 32; // running or waiting; more sign-ins are answered 503 "busy"
    int loginFreeFailures = 5; // per account and address, before waiting times start
    int loginBackoffSecs = 1; // the first waiting time, doubled by each further failure
    int loginBackoffMaxSecs = 900;

    // Lines for standard error about risky but accepted settings.
    QStringList warnings;
};

// Reads "EMAIL:MESSAGES:TITLE" (the title may hold colons); on failure returns nothing and fills
// `error`.
[[nodiscard]] std::optional<SeedConversationSpec> parseSeedConversation(
    const QString& text, QString& error);

// Reads "EMAIL:MESSAGES:CHARTS:TITLE": a seeded conversation with CHARTS chart answers (1 to one
// per answer).
[[nodiscard]] std::optional<SeedConversationSpec> parseSeedChartConversation(
    const QString& text, QString& error);

// Parses argv; on failure returns false with a message for standard error.
[[nodiscard]] bool parseKernelOptions(
    const QStringList& arguments, KernelOptions& options, QString& error);

} // namespace kernel
