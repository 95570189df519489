/*
 * Plays a hand-driven TCP client: one QTcpSocket, and one buffer that keeps what arrived for later
 * checks. Nothing is read in the background; the waiting methods call the pump until their
 * condition holds, the socket closes or the deadline passes, and the drain moves the socket's
 * bytes into the buffer. A connect must come first, since the other calls use the socket, and it
 * empties the buffer. The upgrade goes on an open connection and cuts the HTTP answer away,
 * leaving only WebSocket bytes.
 */
#include "raw_peer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

namespace kt {

bool RawPeer::connect(quint16 port, const QHostAddress& source) {
    m_socket = std::make_unique<QTcpSocket>();
    m_received.clear();
    // Port 0 lets the system pick a free local port, while the bound address is the one the kernel
    // sees as the client's.
    if (!m_socket->bind(source, 0))
        return false;
    m_socket->connectToHost(QHostAddress::LocalHost, port);
    return m_socket->waitForConnected(5000);
}

bool RawPeer::isOpen() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void RawPeer::limitReading() {
    m_socket->setReadBufferSize(4096);
}

void RawPeer::close() {
    m_socket->abort();
}

void RawPeer::pump(int timeoutMs) {
    // Zero means no limit in Qt, so any read lifts the cap set by limitReading().
    m_socket->setReadBufferSize(0);
    // Bytes already buffered are taken at once; waiting for new ones could use up the whole
    // timeout.
    if (m_socket->bytesAvailable() == 0 && isOpen())
        m_socket->waitForReadyRead(timeoutMs);
    drain();
}

void RawPeer::drain() {
    if (m_socket->isReadable())
        m_received += m_socket->readAll();
}

void RawPeer::write(const QByteArray& bytes) {
    m_socket->write(bytes);
    m_socket->waitForBytesWritten(5000);
}

qint64 RawPeer::stream(qint64 total) {
    const QByteArray chunk(256 * 1024, 'a');
    qint64 sent = 0;
    while (sent < total && isOpen()) {
        // The last chunk is cut to fit: 600 KiB goes out as 256, 256 and 88 KiB.
        const qint64 n = std::min<qint64>(chunk.size(), total - sent);
        if (m_socket->write(chunk.constData(), n) != n)
            break;
        while (m_socket->bytesToWrite() > 0 && isOpen())
            if (!m_socket->waitForBytesWritten(5000))
                break;
        sent += n;
        // Anything the kernel answered meanwhile is kept before a reset could drop it; a client
        // that has its answer stops sending.
        drain();
        if (!m_received.isEmpty())
            break;
    }
    return sent;
}

QByteArray RawPeer::readUntilClosed(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // At least 1 ms is passed on, as a negative timeout would make Qt wait forever.
    while (isOpen() && !deadline.hasExpired())
        pump(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    drain();
    return m_received;
}

bool RawPeer::waitFor(const QByteArray& marker, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!m_received.contains(marker) && isOpen() && !deadline.hasExpired())
        pump(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    drain();
    return m_received.contains(marker);
}

bool RawPeer::waitClosed(int timeoutMs) {
    readUntilClosed(timeoutMs);
    return !isOpen();
}

bool RawPeer::upgrade(quint16 port, const QByteArray& extraHeaders) {
    write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
        + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
        + extraHeaders + "\r\n");
    if (!waitFor("\r\n\r\n"))
        return false;
    const bool switched = m_received.startsWith("HTTP/1.1 101");
    m_received.remove(0, m_received.indexOf("\r\n\r\n") + 4);
    return switched;
}

QByteArray RawPeer::frame(const QByteArray& payload, quint8 opcode, bool fin, qint64 length) {
    if (length < 0)
        length = payload.size();
    QByteArray out;
    out.append(char((fin ? 0x80 : 0x00) | opcode));
    // Length 5 is sent as 0x85, 300 as 0xFE 0x01 0x2C, and 70000 as 0xFF and eight bytes. The top
    // bit marks the frame as masked.
    if (length < 126) {
        out.append(char(0x80 | length));
    } else if (length < 65536) {
        out.append(char(0x80 | 126));
        char size[2];
        qToBigEndian<quint16>(quint16(length), size);
        out.append(size, 2);
    } else {
        out.append(char(0x80 | 127));
        char size[8];
        qToBigEndian<quint64>(quint64(length), size);
        out.append(size, 8);
    }
    const quint32 maskValue = QRandomGenerator::global()->generate();
    char mask[4];
    qToBigEndian<quint32>(maskValue, mask);
    out.append(mask, 4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        out.append(char(payload[i] ^ mask[i % 4]));
    return out;
}

qint64 peakResidentBytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line "VmHWM: 1234 kB" loses its six-character label and gives 1234 * 1024 = 1263616.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong() * 1024;
    }
    return 0;
}

} // namespace kt
