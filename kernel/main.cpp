// orvane-kernel: the local reference kernel. REST and the WebSocket on one port, SQLite storage,
// HS256 access tokens and a deterministic demo agent.

#include "answer_journal.h"
#include "auth_service.h"
#include "http_server.h"
#include "kernel_context.h"
#include "kernel_options.h"
#include "live_hub.h"
#include "scenario.h"
#include "seed_conversations.h"
#include "store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int g_stopPipe[2] = { -1, -1 };

void onStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_stopPipe[1], &byte, 1);
}

// A signal handler may do almost nothing; it wakes the event loop through a pipe instead.
int installStopSignals() {
    if (::pipe(g_stopPipe) != 0)
        return -1;
    struct sigaction action { };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return g_stopPipe[0];
}

void drainStopPipe() {
    char byte = 0;
    [[maybe_unused]] const auto got = ::read(g_stopPipe[0], &byte, 1);
}

bool setUpTls(
    kernel::KernelHttpServer& server, const kernel::KernelOptions& options, QString& error) {
    QFile certFile(options.tlsCertificateFile);
    QFile keyFile(options.tlsKeyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        error = u"cannot read the TLS certificate or key"_s;
        return false;
    }
    const QSslCertificate certificate(&certFile, QSsl::Pem);
    const QByteArray keyPem = keyFile.readAll();
    QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    if (certificate.isNull() || key.isNull()) {
        error = u"the TLS certificate or key is not valid PEM"_s;
        return false;
    }
    QSslConfiguration tls;
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    server.setTls(tls);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Everything the kernel writes (database, journal, answer log) is for its user alone.
    ::umask(0077);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"orvane-kernel"_s);

    kernel::KernelOptions options;
    QString error;
    if (!kernel::parseKernelOptions(QCoreApplication::arguments(), options, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return error.startsWith(u"Usage:"_s) ? 0 : 2;
    }

    for (const QString& warning : std::as_const(options.warnings))
        std::fprintf(stderr, "%s\n", qPrintable(warning));

    kernel::KernelStore store;
    if (!store.open(options.dataFile, error)) {
        std::fprintf(stderr, "[ERROR] kernel.store_open_failed %s\n", qPrintable(error));
        return 1;
    }

    // Answers that were streaming when the kernel was killed are stored as ended there.
    kernel::AnswerJournal(kernel::AnswerJournal::folderFor(options.dataFile)).recover(store);

    // Accounts whose deletion came due while the kernel was stopped go before anyone can sign
    // in; then again on a timer.
    const auto maintain = [&store, &options] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        store.purgeDueIdentities(now);
        store.pruneAuthSessions(now - qint64(options.sessionIdleSecs) * 1000,
            now - qint64(options.sessionLifetimeSecs) * 1000);
    };
    maintain();
    QTimer maintenance;
    QObject::connect(&maintenance, &QTimer::timeout, &app, maintain);
    maintenance.start(std::chrono::seconds(options.maintenanceIntervalSecs));

    kernel::AuthService auth(store, options);
    if (options.seedDemo && !auth.seedDemo(options.demoPassword, error)) {
        std::fprintf(stderr, "[ERROR] kernel.seed_failed %s\n", qPrintable(error));
        return 1;
    }

    if (!options.seedConversations.isEmpty()) {
        const auto seeded = kernel::seedConversations(
            store, options.seedConversations, QDateTime::currentMSecsSinceEpoch(), error);
        if (!seeded) {
            std::fprintf(stderr, "[ERROR] kernel.seed_failed %s\n", qPrintable(error));
            return 2;
        }
        // Benchmark scripts read the ids from these lines (they come before "listening on").
        for (const kernel::SeededConversation& conversation : *seeded) {
            const QString charts = conversation.charts > 0
                ? QStringLiteral("%1 charts, ").arg(conversation.charts)
                : QString();
            std::printf("seeded conversation %s for %s: %d messages, %s\"%s\"\n",
                qPrintable(conversation.id), qPrintable(conversation.email),
                conversation.messages, qPrintable(charts), qPrintable(conversation.title));
        }
    }

    std::unique_ptr<kernel::Scenario> scenario;
    if (!options.scriptFile.isEmpty()) {
        scenario = std::make_unique<kernel::Scenario>();
        if (!scenario->load(options.scriptFile, error)) {
            std::fprintf(stderr, "[ERROR] kernel.script_invalid %s\n", qPrintable(error));
            return 2;
        }
    }

    kernel::LiveHub hub(store, auth, options, scenario.get());
    kernel::KernelHttpServer server(hub, scenario.get(), options);
    kernel::KernelContext context { store, auth, hub, options };
    kernel::registerAuthRoutes(server, context);
    kernel::registerAccountRoutes(server, context);
    kernel::registerSessionRoutes(server, context);
    kernel::registerAdminRoutes(server, context);

    const bool tls = !options.tlsCertificateFile.isEmpty();
    if (tls && !setUpTls(server, options, error)) {
        std::fprintf(stderr, "[ERROR] kernel.tls_setup_failed %s\n", qPrintable(error));
        return 2;
    }
    if (!tls && !options.listenAddress.isLoopback()) {
        // Passwords and tokens would cross the network in clear text.
        std::fprintf(stderr,
            "[WARN] kernel.public_without_tls listening on %s without --tls-cert; use it only on a "
            "trusted network\n",
            qPrintable(options.listenAddress.toString()));
    }

    const quint16 port = server.start(options.listenAddress, options.listenPort);
    if (port == 0) {
        std::fprintf(stderr, "[ERROR] kernel.listen_failed %s:%u\n",
            qPrintable(options.listenAddress.toString()), options.listenPort);
        return 1;
    }
    const QString host = options.listenAddress.protocol() == QAbstractSocket::IPv6Protocol
        ? u"[%1]"_s.arg(options.listenAddress.toString())
        : options.listenAddress.toString();
    // Tests and scripts read the bound port from this line.
    std::printf(
        "orvane-kernel listening on %s://%s:%u\n", tls ? "https" : "http", qPrintable(host), port);
    std::fflush(stdout);
    if (options.seedDemo) {
        std::fprintf(stderr,
            "[INFO] kernel.demo_accounts admin@demo.orvane.test (tenant_admin), "
            "member@demo.orvane.test (user); password as given at start\n");
    }
    // SIGTERM / SIGINT end running turns properly (their partial answers are stored) before exit.
    QSocketNotifier stopNotifier(installStopSignals(), QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [&hub] {
        drainStopPipe();
        hub.shutdown();
        // A moment for the last events and close frames to leave the sockets.
        QTimer::singleShot(200, qApp, &QCoreApplication::quit);
    });
    return QCoreApplication::exec();
}
