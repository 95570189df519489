// The kernel under hostile peers: oversized and endless input, idle and surplus connections, and
// requests from web pages (foreign Host or Origin, bodies that are not JSON).

#include "kernel_harness.h"
#include "raw_peer.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kt;

namespace {

// Far above what the kernel needs (about 30 MB) and far below holding any of the inputs below.
constexpr qint64 kPeakMemoryCeiling = 96LL * 1024 * 1024;
// Larger than the memory ceiling by 32 MiB, so a kernel that stored the streamed bytes would
// exceed it.
constexpr qint64 kFloodBytes = 128LL * 1024 * 1024;

// Builds the auth message as a finished WebSocket frame, for a RawPeer that has already been
// upgraded.
QByteArray authFrame(const QString& token) {
    return RawPeer::frame(QJsonDocument(QJsonObject { { u"type"_s, u"auth"_s }, { u"token"_s, token } })
                              .toJson(QJsonDocument::Compact));
}

} // namespace

// Most tests start a kernel of their own, because they need special options or measure the memory
// of a fresh process; m_kernel serves the one that needs neither. RawPeer writes bytes as given
// and can therefore break the protocol, while Rest and Live act as regular clients that supply
// tokens and show that service goes on.
class KernelLimitsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The kind steers the test body: the prefix "authed" adds authentication, and the suffix
    // "fragments" selects the split message. Frame rows expect no status, since after the upgrade
    // the connection no longer speaks HTTP.
    void oversizedInputIsRefusedWithoutBeingHeld_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("status"); // expected answer, "" for a plain close
        QTest::newRow("body declared by Content-Length") << u"body"_s << QByteArray("413");
        QTest::newRow("endless header") << u"header"_s << QByteArray("431");
        QTest::newRow("chunked body") << u"chunked"_s << QByteArray("411");
        QTest::newRow("giant frame before auth") << u"frame"_s << QByteArray();
        QTest::newRow("giant frame after auth") << u"authed-frame"_s << QByteArray();
        QTest::newRow("endless fragmented message after auth")
            << u"authed-fragments"_s << QByteArray();
    }
    void oversizedInputIsRefusedWithoutBeingHeld() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, status);
        // Peak memory covers the whole life of a process, so each row needs a new one; otherwise
        // an earlier row's peak would be counted again.
        KernelProcess kernel;
        QVERIFY2(kernel.start(), qPrintable(kernel.errorOutput()));
        const QString token = Rest(kernel.baseUrl()).token(kMemberEmail);
        QVERIFY(!token.isEmpty());

        RawPeer peer;
        QVERIFY(peer.connect(kernel.port()));
        // The port belongs in the header because the kernel checks Host; a wrong value could get
        // the request refused for another reason than its size.
        const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(kernel.port()) + "\r\n";
        if (kind == u"body"_s) {
            // 419430400 bytes are 400 MiB, more than the 128 MiB streamed later. The body never
            // completes, so a kernel that waited for it would not answer.
            peer.write("POST /v1/auth/login HTTP/1.1\r\n" + host
                + "Content-Type: application/json\r\nContent-Length: 419430400\r\n\r\n");
            // The answer comes from the header alone, before any of the body.
            QVERIFY(peer.waitFor("\r\n\r\n"));
        } else if (kind == u"header"_s) {
            // The header line is left unfinished, so the bytes streamed below continue it and no
            // request is ever complete.
            peer.write("GET /v1/auth/me HTTP/1.1\r\n" + host + "X-Padding: ");
        } else if (kind == u"chunked"_s) {
            // The chunk size is hexadecimal: 4000000 is 67108864 bytes, or 64 MiB. Such a body has
            // no total length in its header, which is why the expected status is 411.
            peer.write("POST /v1/auth/login HTTP/1.1\r\n" + host
                + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                  "4000000\r\n");
            QVERIFY(peer.waitFor("\r\n\r\n"));
        } else {
            QVERIFY(peer.upgrade(kernel.port()));
            if (kind.startsWith(u"authed"_s)) {
                peer.write(authFrame(token));
                // Without this wait the next frame could arrive while the kernel still applies the
                // rules for sockets that have not authenticated.
                QVERIFY(peer.waitFor("auth_ack"));
            }
            if (kind.endsWith(u"fragments"_s)) {
                // Frames within the frame limit that never finish their message.
                const QByteArray piece = RawPeer::frame(QByteArray(1024 * 1024, 'x'), 0x1, false);
                // Opcode 0 continues the text message begun by the first piece, and the final flag
                // stays off. One piece and up to 63 more make 64 MiB; the loop stops early once
                // the kernel has closed the connection.
                const QByteArray more = RawPeer::frame(QByteArray(1024 * 1024, 'x'), 0x0, false);
                peer.write(piece);
                for (int i = 0; i < 63 && peer.isOpen(); ++i)
                    peer.write(more);
            } else {
                // Sends a frame that declares 200 MiB but carries no payload. The streamed bytes
                // then take its place and, at 128 MiB, never fill it.
                peer.write(RawPeer::frame({}, 0x1, true, 200LL * 1024 * 1024));
            }
        }
        // Runs for all kinds, even those already answered, so a kernel that refused the request
        // but went on storing input would show it in its peak memory.
        peer.stream(kFloodBytes);
        const QByteArray answer = peer.readUntilClosed();

        QVERIFY2(!peer.isOpen(), "the kernel kept the connection open");
        if (!status.isEmpty())
            QVERIFY2(answer.startsWith("HTTP/1.1 " + status), answer.left(200).constData());
        const qint64 peak = peakResidentBytes(kernel.pid());
        // A failed measurement must not pass as low memory use, so zero is ruled out before the
        // ceiling is checked.
        QVERIFY(peak > 0);
        // Shifting by 20 bits turns bytes into MiB for the message.
        QVERIFY2(peak < kPeakMemoryCeiling, qPrintable(u"peak %1 MB"_s.arg(peak >> 20)));

        // The kernel itself is unharmed.
        QCOMPARE(Rest(kernel.baseUrl()).get(u"/v1/auth/me"_s, token).status, 200);
    }

    void beforeAuthOnlyASmallAuthMessageIsAccepted_data() {
        QTest::addColumn<QByteArray>("payload"); // "%TOKEN%" is replaced by a valid token
        QTest::addColumn<int>("opcode");
        QTest::addColumn<QString>("code"); // the error event sent before closing, "" for none
        // Well-formed JSON of the wrong type gets a code of its own, apart from the two rows below
        // that hold no JSON message at all.
        QTest::newRow("another event")
            << QByteArray("{\"type\":\"start_session\",\"sessionId\":\"a\"}") << 1
            << u"auth_required"_s;
        QTest::newRow("not json") << QByteArray("hello") << 1 << u"malformed_message"_s;
        QTest::newRow("binary") << QByteArray("\x01\x02") << 2 << u"malformed_message"_s;
        // The token in this row is valid, so size alone can be the reason for refusal. The empty
        // code means that no particular error event is required.
        QTest::newRow("valid auth padded to 1 MiB")
            << "{\"type\":\"auth\",\"token\":\"%TOKEN%\",\"padding\":\""
                + QByteArray(1024 * 1024, 'a') + "\"}"
            << 1 << QString();
    }
    void beforeAuthOnlyASmallAuthMessageIsAccepted() {
        QFETCH(QByteArray, payload);
        QFETCH(int, opcode);
        QFETCH(QString, code);
        RawPeer peer;
        QVERIFY(peer.connect(m_kernel.port()));
        QVERIFY(peer.upgrade(m_kernel.port()));
        // The replacement works on the row's own copy and leaves payloads without the placeholder
        // as they are.
        peer.write(RawPeer::frame(
            payload.replace("%TOKEN%", m_memberToken.toUtf8()), static_cast<quint8>(opcode)));
        // The close has to come first: only then is the received data complete, and the absence of
        // auth_ack proves something.
        QVERIFY2(peer.waitClosed(), "the socket stayed open");
        QVERIFY(!peer.received().contains("auth_ack"));
        if (!code.isEmpty())
            QVERIFY2(peer.received().contains(code.toUtf8()), peer.received().constData());
    }

    void silentSocketsAreClosedAtTheAuthDeadline() {
        KernelProcess kernel;
        // The shortened deadline has to pass within the wait below. The peer completes the upgrade
        // and then sends nothing.
        QVERIFY(kernel.start({ u"--ws-auth-timeout"_s, u"1"_s }));
        RawPeer peer;
        QVERIFY(peer.connect(kernel.port()));
        QVERIFY(peer.upgrade(kernel.port()));
        QVERIFY(peer.waitClosed(10000));
        QVERIFY(peer.received().contains("auth_timeout"));
    }

    // The rows stop at different stages: before the first byte, within the header, after a full
    // exchange, and within the body, where 1 of 100 announced bytes is sent.
    void httpConnectionsThatDoNotFinishARequestAreClosed_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("silent") << QByteArray();
        QTest::newRow("header trickling in") << QByteArray("GET /v1/auth/me HTTP/1.1\r\nHost: ");
        QTest::newRow("idle after an answer")
            << QByteArray("GET /v1/auth/me HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTest::newRow("body never finished")
            << QByteArray("POST /v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: application/json\r\nContent-Length: 100\r\n\r\n{");
    }
    void httpConnectionsThatDoNotFinishARequestAreClosed() {
        QFETCH(QByteArray, sent);
        KernelProcess kernel;
        QVERIFY(kernel.start({ u"--http-idle-timeout"_s, u"1"_s }));
        RawPeer peer;
        QVERIFY(peer.connect(kernel.port()));
        // The silent row has nothing to send; its connection is merely opened.
        if (!sent.isEmpty())
            peer.write(sent);
        QVERIFY2(peer.waitClosed(10000), "the connection stayed open");
    }

    void connectionsPerAddressAreCapped() {
        KernelProcess kernel;
        QVERIFY(kernel.start({ u"--max-connections-per-address"_s, u"3"_s }));
        const QHostAddress crowded(u"127.0.0.2"_s);
        std::array<RawPeer, 3> held;
        for (RawPeer& peer : held)
            QVERIFY(peer.connect(kernel.port(), crowded));
        // Each held connection is known to the kernel once it answers on it.
        for (RawPeer& peer : held) {
            peer.write("GET /v1/auth/me HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            QVERIFY(peer.waitFor("\r\n\r\n"));
        }

        RawPeer surplus;
        // The connection itself succeeds, since the system completes the TCP handshake before the
        // kernel can decide. The refusal shows only in the close that follows.
        QVERIFY(surplus.connect(kernel.port(), crowded));
        QVERIFY2(surplus.waitClosed(), "a fourth connection from one address was kept");

        RawPeer other;
        QVERIFY(other.connect(kernel.port(), QHostAddress(u"127.0.0.3"_s)));
        other.write("GET /v1/auth/me HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        // An ordinary 401 from a second address, while the first is full, shows that the cap is
        // not shared by all clients.
        QVERIFY(other.waitFor("HTTP/1.1 401"));

        // A freed slot can be used again.
        held[0].close();
        RawPeer again;
        bool answered = false;
        // The kernel learns of the closed connection a little later, so early attempts may still
        // be refused. Each round connects anew and waits briefly for an answer.
        for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
            QVERIFY(again.connect(kernel.port(), crowded));
            again.write("GET /v1/auth/me HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            answered = again.waitFor("HTTP/1.1 401", 1000);
        }
        QVERIFY(answered);
    }

    void liveSocketsPerAccountAreCapped() {
        KernelProcess kernel;
        QVERIFY(kernel.start({ u"--max-sockets-per-identity"_s, u"2"_s }));
        Rest rest(kernel.baseUrl());
        const QString member = rest.token(kMemberEmail);
        Live first;
        Live second;
        QVERIFY(first.openAuthed(kernel.wsUrl(), member));
        QVERIFY(second.openAuthed(kernel.wsUrl(), member));

        Live third;
        // Opened without authentication, because the account is known only from the token. The
        // socket is accepted at first and turned away after the auth message, with a code that
        // names the reason.
        QVERIFY(third.open(kernel.wsUrl()));
        third.send({ { u"type"_s, u"auth"_s }, { u"token"_s, member } });
        const auto refused = third.next();
        QVERIFY(refused);
        QCOMPARE(refused->value(u"code"_s).toString(), u"too_many_connections"_s);
        QVERIFY(third.waitDisconnected());

        // Another account is not affected, and a closed socket frees its place.
        Live admin;
        QVERIFY(admin.openAuthed(kernel.wsUrl(), rest.token(kAdminEmail)));
        first.close();
        Live fourth;
        bool accepted = false;
        // Retried for the same reason as above: the kernel may notice the closed socket only after
        // the next one arrives.
        for (int attempt = 0; attempt < 50 && !accepted; ++attempt)
            accepted = fourth.openAuthed(kernel.wsUrl(), member);
        QVERIFY(accepted);
    }

    // A status of 401 in these rows means that the request got past the Host and type checks and
    // lacked only a token.
    void webPagesCannotReachTheLocalKernel_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("request"); // "%PORT%" is replaced
        QTest::addColumn<QByteArray>("status");
        const QByteArray login = "{\"email\":\"member@demo.orvane.test\",\"password\":\"demo-pass-1234\"}";
        // The length is computed from the body, and the port placeholder occurs only in the
        // header, so replacing it later cannot make the length wrong.
        const QByteArray loginHead = "POST /v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\n"
                                     "Content-Length: "
            + QByteArray::number(login.size()) + "\r\n";
        // The header is left open: each row adds its Origin line, or just the blank line that ends
        // the request.
        const QByteArray upgrade = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\nUpgrade: websocket\r\n"
                                   "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
        const QStringList local;
        const QStringList open { u"--public"_s };

        QTest::newRow("rebound host name")
            << local << QByteArray("GET /v1/auth/me HTTP/1.1\r\nHost: attacker.example\r\n\r\n")
            << QByteArray("421");
        // The name begins with the loopback address but is a different host, so comparing only the
        // start of the Host value would let it through.
        QTest::newRow("loopback-looking name")
            << local
            << QByteArray("GET /v1/auth/me HTTP/1.1\r\nHost: 127.0.0.1.attacker.example\r\n\r\n")
            << QByteArray("421");
        QTest::newRow("localhost") << local
                                   << QByteArray("GET /v1/auth/me HTTP/1.1\r\nHost: localhost:%PORT%\r\n\r\n")
                                   << QByteArray("401");
        QTest::newRow("IPv6 loopback")
            << local << QByteArray("GET /v1/auth/me HTTP/1.1\r\nHost: [::1]:%PORT%\r\n\r\n")
            << QByteArray("401");
        QTest::newRow("any host when public")
            << open << QByteArray("GET /v1/auth/me HTTP/1.1\r\nHost: kernel.example\r\n\r\n")
            << QByteArray("401");
        // A browser lets a page send text/plain and form bodies to another origin without asking
        // first. The same login succeeds as JSON further down, so the type alone causes the 415.
        QTest::newRow("text/plain body") << local
                                         << loginHead + "Content-Type: text/plain\r\n\r\n" + login
                                         << QByteArray("415");
        QTest::newRow("form body")
            << local << loginHead + "Content-Type: application/x-www-form-urlencoded\r\n\r\n" + login
            << QByteArray("415");
        QTest::newRow("body without a type") << local << loginHead + "\r\n" + login << QByteArray("415");
        // Parameters after the semicolon do not change the media type, so this counts as JSON.
        QTest::newRow("JSON with a charset")
            << local << loginHead + "Content-Type: application/json; charset=utf-8\r\n\r\n" + login
            << QByteArray("200");
        QTest::newRow("bodiless request needs no type")
            << local << QByteArray("POST /v1/auth/logout HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            << QByteArray("401");
        QTest::newRow("upgrade from a foreign page")
            << local << upgrade + "Origin: https://attacker.example\r\n\r\n"
            << QByteArray("403");
        // Browsers send the word null for a page with an opaque origin, and it must not be treated
        // like a missing header.
        QTest::newRow("upgrade from a sandboxed page")
            << local << upgrade + "Origin: null\r\n\r\n"
            << QByteArray("403");
        // The port is part of an origin, so a page served by another program on the same machine
        // is foreign too.
        QTest::newRow("upgrade from another local port")
            << local << upgrade + "Origin: http://localhost:1\r\n\r\n"
            << QByteArray("403");
        // Clients that are not browsers usually send no Origin, so its absence is accepted.
        QTest::newRow("upgrade without an origin") << local << upgrade + "\r\n"
                                                   << QByteArray("101");
        QTest::newRow("upgrade from the kernel's own origin")
            << local << upgrade + "Origin: http://127.0.0.1:%PORT%\r\n\r\n"
            << QByteArray("101");
    }
    void webPagesCannotReachTheLocalKernel() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        KernelProcess kernel;
        QVERIFY(kernel.start(options));
        RawPeer peer;
        QVERIFY(peer.connect(kernel.port()));
        // The port is known only once the kernel has started, so the placeholder is filled in here
        // and not in the data rows.
        peer.write(request.replace("%PORT%", QByteArray::number(kernel.port())));
        QVERIFY(peer.waitFor("\r\n\r\n"));
        QVERIFY2(peer.received().startsWith("HTTP/1.1 " + status), peer.received().constData());
    }

    // Qt Test calls this slot before the first test function wherever it is declared, so the
    // shared kernel and the token are ready for all of them.
    void initTestCase() {
        QVERIFY2(m_kernel.start(), qPrintable(m_kernel.errorOutput()));
        m_memberToken = Rest(m_kernel.baseUrl()).token(kMemberEmail);
        QVERIFY(!m_memberToken.isEmpty());
    }

private:
    KernelProcess m_kernel;
    // A valid token of the member account on m_kernel; the other kernels issue their own.
    QString m_memberToken;
};

QTEST_GUILESS_MAIN(KernelLimitsTest)
#include "tst_kernel_limits.moc"
