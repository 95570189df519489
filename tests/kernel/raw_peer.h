#pragma once

// A peer that speaks HTTP and WebSocket frames byte by byte over a plain QTcpSocket, to send what
// well-behaved clients never do: endless headers, huge declared lengths, giant frames, silence.

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <memory>

namespace kt {

class RawPeer {
public:
    // Connects from `source` (any 127.0.0.x) to the kernel's port; false if that fails.
    [[nodiscard]] bool connect(quint16 port, const QHostAddress& source = QHostAddress::LocalHost);
    void write(const QByteArray& bytes);
    // Writes `total` filler bytes in chunks until done, the kernel answers or it closes; returns
    // bytes sent.
    qint64 stream(qint64 total);
    // Everything received until the kernel closes or `timeoutMs` passes.
    QByteArray readUntilClosed(int timeoutMs = 5000);
    // Reads until `marker` is in what was received (kept), or `timeoutMs` passes.
    [[nodiscard]] bool waitFor(const QByteArray& marker, int timeoutMs = 5000);
    [[nodiscard]] const QByteArray& received() const { return m_received; }
    [[nodiscard]] bool waitClosed(int timeoutMs = 5000);
    [[nodiscard]] bool isOpen() const;
    void close();
    // Takes at most a few KB off the network until the test reads again: a peer that stops
    // reading, even while the test's event loop runs.
    void limitReading();

    // Upgrades to a WebSocket at "/ws"; false unless the kernel answers 101.
    [[nodiscard]] bool upgrade(quint16 port, const QByteArray& extraHeaders = {});
    // A masked client frame; `length` may claim more than `payload` holds.
    [[nodiscard]] static QByteArray frame(
        const QByteArray& payload, quint8 opcode = 0x1, bool fin = true, qint64 length = -1);

private:
    void pump(int timeoutMs);
    void drain();

    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_received;
};

// The peak resident memory of a process in bytes, from /proc; 0 when unknown.
[[nodiscard]] qint64 peakResidentBytes(qint64 pid);

} // namespace kt
