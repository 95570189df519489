#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSslServer>
#include <QTcpServer>
#include <QTimer>
#include <memory>

class QTcpSocket;

namespace kernel {

struct HttpReply;
struct KernelOptions;

// Connections open per peer address, shared by every listening socket of one server.
class ConnectionCounts {
public:
    [[nodiscard]] int count(const QString& address) const { return m_counts.value(address); }
    void add(const QString& address) { ++m_counts[address]; }
    void remove(const QString& address);

private:
    QHash<QString, int> m_counts;
};

// Watches one HTTP connection while its requests arrive, ahead of the HTTP parser: the header
// block and the declared body are bounded before anything is held in memory, requests for a
// foreign host (DNS rebinding) or WebSocket upgrades from a foreign page are refused, and a
// connection that does not finish a request in time is closed. It lives as a child of its socket
// and stops watching once the socket is handed to the WebSocket side.
class ConnectionGuard : public QObject {
    Q_OBJECT

public:
    ConnectionGuard(QTcpSocket* socket, const KernelOptions& options,
        std::shared_ptr<ConnectionCounts> counts);
    ~ConnectionGuard() override;

    // The HTTP server has a complete request: the next one gets a fresh deadline.
    void requestCompleted();

    [[nodiscard]] static ConnectionGuard* of(QTcpSocket* socket);

private:
    void onReadyRead();
    // Consumes `data` of the byte stream; false after the connection was refused.
    bool consume(QByteArray data);
    bool checkHeaderBlock(const QByteArray& block);
    void refuse(const HttpReply& reply);

    QTcpSocket* m_socket;
    const KernelOptions& m_options;
    std::shared_ptr<ConnectionCounts> m_counts;
    QString m_address;
    QByteArray m_header; // the current request's header bytes so far
    qint64 m_bodyLeft = 0; // declared body bytes still to come
    bool m_upgrading = false;
    bool m_refused = false;
    bool m_writeShut = false;
    qint64 m_drained = 0;
    QTimer m_deadline;
};

// Hands out accepted connections with a guard attached, and refuses connections beyond the
// per-address limit. `Base` is QTcpServer, or QSslServer for HTTPS.
template <class Base> class GuardedServer : public Base {
public:
    GuardedServer(const KernelOptions& options, QObject* parent)
        : Base(parent)
        , m_options(options)
        , m_counts(std::make_shared<ConnectionCounts>()) { }

    QTcpSocket* nextPendingConnection() override;

private:
    const KernelOptions& m_options;
    std::shared_ptr<ConnectionCounts> m_counts;
};

using GuardedTcpServer = GuardedServer<QTcpServer>;
using GuardedSslServer = GuardedServer<QSslServer>;

// True for "localhost", a loopback address literal, or either with a port.
[[nodiscard]] bool isLoopbackHost(const QByteArray& hostHeader);

} // namespace kernel
