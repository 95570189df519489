#include "connection_guard.h"

#include "http_server.h"
#include "http_types.h"
#include "kernel_options.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// How long, and how much, a refused connection is read and dropped before it is cut.
constexpr int kDrainMs = 2000;
constexpr qint64 kMaxDrainBytes = 4 * 1024 * 1024;

// The value of header `name` (lower case) in a raw header block; `found` counts occurrences.
QByteArray headerValue(const QByteArray& block, const QByteArray& name, int* found = nullptr) {
    QByteArray value;
    int count = 0;
    const QList<QByteArray> lines = block.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().toLower() != name)
            continue;
        ++count;
        value = line.mid(colon + 1).trimmed();
    }
    if (found)
        *found = count;
    return value;
}

bool sameOriginAsKernel(const QByteArray& origin, quint16 localPort) {
    const QUrl url(QString::fromLatin1(origin), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s))
        return false;
    const int defaultPort = url.scheme() == u"https"_s ? 443 : 80;
    return isLoopbackHost(url.host().toLatin1()) && url.port(defaultPort) == localPort;
}

} // namespace

void ConnectionCounts::remove(const QString& address) {
    auto it = m_counts.find(address);
    if (it == m_counts.end())
        return;
    if (--it.value() <= 0)
        m_counts.erase(it);
}

bool isLoopbackHost(const QByteArray& hostHeader) {
    QByteArray host = hostHeader.trimmed().toLower();
    if (host.startsWith('[')) {
        const qsizetype close = host.indexOf(']');
        if (close < 0)
            return false;
        host = host.mid(1, close - 1);
    } else if (host.count(':') == 1) {
        host = host.left(host.indexOf(':'));
    }
    if (host == "localhost")
        return true;
    QHostAddress address;
    return address.setAddress(QString::fromLatin1(host)) && address.isLoopback();
}

ConnectionGuard::ConnectionGuard(
    QTcpSocket* socket, const KernelOptions& options, std::shared_ptr<ConnectionCounts> counts)
    : QObject(socket)
    , m_socket(socket)
    , m_options(options)
    , m_counts(std::move(counts))
    , m_address(socket->peerAddress().toString()) {
    m_counts->add(m_address);
    // Connected before the HTTP server's own handler, so this one sees every byte first.
    connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onReadyRead);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Idle between requests, or a request trickling in: either way the slot is freed.
        if (!m_refused)
            m_socket->disconnectFromHost();
    });
    m_deadline.start(m_options.httpIdleTimeoutSecs * 1000);
}

ConnectionGuard::~ConnectionGuard() {
    m_counts->remove(m_address);
}

ConnectionGuard* ConnectionGuard::of(QTcpSocket* socket) {
    return socket->findChild<ConnectionGuard*>(QString(), Qt::FindDirectChildrenOnly);
}

void ConnectionGuard::requestCompleted() {
    if (!m_upgrading && !m_refused)
        m_deadline.start(m_options.httpIdleTimeoutSecs * 1000);
}

void ConnectionGuard::onReadyRead() {
    if (m_refused || m_upgrading)
        return;
    // The HTTP parser reads everything new on each signal, so what can be peeked now is exactly
    // what arrived since the last one.
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return;
    consume(m_socket->peek(available));
}

bool ConnectionGuard::consume(QByteArray data) {
    while (!data.isEmpty()) {
        if (m_bodyLeft > 0) {
            const qint64 take = std::min<qint64>(m_bodyLeft, data.size());
            m_bodyLeft -= take;
            data.remove(0, take);
            continue;
        }
        const qsizetype before = m_header.size();
        m_header += data;
        const qsizetype end = m_header.indexOf("\r\n\r\n", std::max<qsizetype>(0, before - 3));
        if (end < 0) {
            if (m_header.size() > m_options.maxHeaderBytes) {
                refuse(HttpReply::error(431, u"headers_too_large"_s,
                    u"Request headers are limited to %1 bytes"_s.arg(m_options.maxHeaderBytes)));
                return false;
            }
            return true;
        }
        const QByteArray block = m_header.left(end + 4);
        data = m_header.mid(end + 4);
        m_header.clear();
        // Blank lines before a request line are allowed and skipped by the parser.
        if (block.trimmed().isEmpty())
            continue;
        if (block.size() > m_options.maxHeaderBytes) {
            refuse(HttpReply::error(431, u"headers_too_large"_s,
                u"Request headers are limited to %1 bytes"_s.arg(m_options.maxHeaderBytes)));
            return false;
        }
        if (!checkHeaderBlock(block))
            return false;
        if (m_upgrading) {
            // From here on the WebSocket side reads this socket, with its own limits.
            m_deadline.stop();
            return true;
        }
    }
    return true;
}

bool ConnectionGuard::checkHeaderBlock(const QByteArray& block) {
    int transferEncodings = 0;
    headerValue(block, "transfer-encoding", &transferEncodings);
    if (transferEncodings > 0) {
        // Every client of this kernel sends a length; a chunked body cannot be bounded up front.
        refuse(HttpReply::error(
            411, u"length_required"_s, u"Request bodies need a Content-Length"_s));
        return false;
    }
    int lengths = 0;
    const QByteArray lengthText = headerValue(block, "content-length", &lengths);
    bool ok = true;
    const qint64 length = lengths == 0 ? 0 : lengthText.toLongLong(&ok);
    if (lengths > 1 || !ok || length < 0) {
        refuse(HttpReply::error(400, u"bad_request"_s, u"Invalid Content-Length"_s));
        return false;
    }
    if (length > m_options.maxBodyBytes) {
        refuse(HttpReply::error(413, u"payload_too_large"_s,
            u"Request bodies are limited to %1 bytes"_s.arg(m_options.maxBodyBytes)));
        return false;
    }
    const bool upgrade = !headerValue(block, "upgrade").isEmpty();
    if (!m_options.allowPublic) {
        int hosts = 0;
        const QByteArray host = headerValue(block, "host", &hosts);
        if (hosts > 1 || (hosts == 1 && !isLoopbackHost(host))) {
            // A page served under another name that resolves here (DNS rebinding).
            refuse(HttpReply::error(
                421, u"misdirected_request"_s, u"This kernel only answers to localhost"_s));
            return false;
        }
        int origins = 0;
        const QByteArray origin = headerValue(block, "origin", &origins);
        if (upgrade && origins > 0 && !sameOriginAsKernel(origin, m_socket->localPort())) {
            refuse(HttpReply::error(
                403, u"forbidden_origin"_s, u"WebSocket connections from web pages are refused"_s));
            return false;
        }
    }
    m_bodyLeft = length;
    m_upgrading = upgrade;
    return true;
}

void ConnectionGuard::refuse(const HttpReply& reply) {
    m_refused = true;
    m_deadline.stop();
    // The HTTP parser sees nothing more of this connection (it would keep all of it in memory
    // until the request completes), and what it was holding is released.
    QObject::disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    if (m_socket->isTransactionStarted())
        m_socket->commitTransaction();
    m_socket->skip(m_socket->bytesAvailable());
    KernelHttpServer::write(m_socket, reply, true);

    // A client still sending would get a reset that may destroy the answer before it is read:
    // for a short while the rest is read and dropped, and the sending side is shut once the
    // answer is out, so that the client sees the answer and then the end of the connection.
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        m_drained += m_socket->skip(m_socket->bytesAvailable());
        if (m_drained > kMaxDrainBytes)
            m_socket->abort();
    });
    const auto shutWhenSent = [this] {
        if (m_socket->bytesToWrite() > 0 || m_writeShut)
            return;
        m_writeShut = true;
        // Over TLS the sending side cannot be shut alone; the drain simply ends.
        if (!qobject_cast<QSslSocket*>(m_socket) && m_socket->socketDescriptor() >= 0)
            ::shutdown(static_cast<int>(m_socket->socketDescriptor()), SHUT_WR);
    };
    connect(m_socket, &QTcpSocket::bytesWritten, this, shutWhenSent);
    m_socket->flush();
    shutWhenSent();
    connect(&m_deadline, &QTimer::timeout, m_socket, &QTcpSocket::abort);
    m_deadline.start(kDrainMs);
}

template <class Base> QTcpSocket* GuardedServer<Base>::nextPendingConnection() {
    while (QTcpSocket* socket = Base::nextPendingConnection()) {
        const QString address = socket->peerAddress().toString();
        if (m_counts->count(address) >= m_options.maxConnectionsPerAddress) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new ConnectionGuard(socket, m_options, m_counts);
        return socket;
    }
    return nullptr;
}

template class GuardedServer<QTcpServer>;
template class GuardedServer<QSslServer>;

} // namespace kernel
