/*
 * Tests reading of invite QR codes on three paths: images given straight to InviteQrDecoder,
 * picture files read by InviteQrScanner, and camera frames pushed through a QVideoSink. The
 * pictures are made in memory with libqrencode, so no image files have to be kept beside the test.
 * The decoder reports the texts it saw and, separately, an invite if one of them is an invite
 * link. The scanner turns that into a status map for files and into the inviteFound signal for
 * frames.
 */
#include "qr/invite_qr_decoder.h"
#include "qr/invite_qr_scanner.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <qrencode.h>

#include <cstring>
#include <random>

using namespace Qt::StringLiterals;
using namespace orvane;

namespace {

/// A QR code of `text` as black modules on white, `scale` pixels per module, with the
/// four-module quiet zone readers expect.
QImage qrImage(const QString& text, int scale = 6)
{
    // The encoder reads a null-terminated byte string, so `utf8` must stay alive for the call.
    // Version 0 lets the library choose the smallest symbol that fits, so the picture's size
    // depends on the text.
    const QByteArray utf8 = text.toUtf8();
    QRcode* code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    // The library returns null when it can't encode the text, for instance when it is too long.
    Q_ASSERT(code);
    const int quiet = 4;
    // A 21-module symbol at 6 pixels per module gives (21 + 8) * 6 = 174 pixels a side.
    const int side = (code->width + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // There is one byte per module, row by row. The lowest bit is the colour; the others
            // tell what the module is for and must be masked out.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
        }
    }
    painter.end();
    QRcode_free(code);
    return image;
}

// A readable picture that holds no code. The fixed seed gives the same pixels in each run, so a
// result here can be repeated.
QImage noise(int side)
{
    std::mt19937 random(7);
    QImage image(side, side, QImage::Format_Grayscale8);
    for (int y = 0; y < side; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < side; ++x)
            line[x] = static_cast<uchar>(random() & 0xff);
    }
    return image;
}

QVideoFrame frameOf(const QImage& picture)
{
    // A 32-bit RGB pixel lies in memory as blue, green, red, unused on little-endian machines,
    // which is the BGRX order of the frame, so rows can be copied without conversion.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QVideoFrame frame(QVideoFrameFormat(image.size(), QVideoFrameFormat::Format_BGRX8888));
    frame.map(QVideoFrame::WriteOnly);
    // Copied row by row because a frame's rows may be padded beyond width * 4 bytes.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), image.constScanLine(y), size_t(image.width()) * 4);
    frame.unmap();
    return frame;
}

} // namespace

class TestInviteQrDecoder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsPictures_data()
    {
        // `texts` lists what is read in any order; an empty `inviteUrl` means that no invite may
        // be reported.
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("inviteUrl");

        const QString invite = u"https://kernel.orvane.ai/i/Ab12-x_9"_s;
        QTest::newRow("invite") << qrImage(invite) << QStringList { invite } << invite;
        QTest::newRow("invite with a port")
            << qrImage(u"https://work.example.org:8443/i/team7"_s) << QStringList { u"https://work.example.org:8443/i/team7"_s }
            << u"https://work.example.org:8443/i/team7"_s;
        QTest::newRow("other text") << qrImage(u"hello there"_s) << QStringList { u"hello there"_s } << QString();
        QTest::newRow("plain http link") << qrImage(u"http://kernel.orvane.ai/i/abc"_s)
                                         << QStringList { u"http://kernel.orvane.ai/i/abc"_s } << QString();
        // The host of this link is evil.example; what stands before the @ is user information.
        QTest::newRow("link with user information")
            << qrImage(u"https://kernel.orvane.ai@evil.example/i/abc"_s)
            << QStringList { u"https://kernel.orvane.ai@evil.example/i/abc"_s } << QString();
        const QString chinese = u"欢迎加入我们的工作区：扫码即可"_s;
        QTest::newRow("Chinese text") << qrImage(chinese) << QStringList { chinese } << QString();
        QTest::newRow("blank") << [] { QImage i(300, 300, QImage::Format_RGB32); i.fill(Qt::white); return i; }()
                               << QStringList() << QString();
        QTest::newRow("noise") << noise(400) << QStringList() << QString();

        // Black on transparent: read as if on white.
        QImage transparent = qrImage(invite).convertToFormat(QImage::Format_ARGB32);
        // Makes light pixels fully transparent and dark ones opaque. Both are then black and
        // differ in alpha alone, so a reader that dropped the alpha channel would see a plain
        // black square.
        for (int y = 0; y < transparent.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(transparent.scanLine(y));
            for (int x = 0; x < transparent.width(); ++x)
                line[x] = qRed(line[x]) > 128 ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 0, 255);
        }
        QTest::newRow("black on transparent") << transparent << QStringList { invite } << invite;

        // A large photo-sized picture is scaled down before reading.
        QImage large(4000, 3000, QImage::Format_RGB32);
        large.fill(qRgb(200, 190, 180));
        // At 30 pixels per module the invite takes 29 modules plus 8 of margin, (29 + 8) * 30 =
        // 1110 pixels, and so fits at this position. The temporary painter ends with the
        // statement.
        QPainter(&large).drawImage(1200, 800, qrImage(invite, 30));
        QTest::newRow("large picture") << large << QStringList { invite } << invite;

        // Two codes in one picture: the invite is found though another code comes first.
        QImage both(900, 400, QImage::Format_RGB32);
        both.fill(Qt::white);
        {
            // The block ends the painter before the image is stored in the row.
            QPainter p(&both);
            p.drawImage(0, 0, qrImage(u"menu of the day"_s));
            // The first code is 198 pixels wide and this one 222, so they stay well apart and
            // within the 900 pixels.
            p.drawImage(480, 0, qrImage(invite));
        }
        QTest::newRow("invite beside another code") << both << QStringList { u"menu of the day"_s, invite } << invite;
    }
    void readsPictures()
    {
        QFETCH(QImage, image);
        QFETCH(QStringList, texts);
        QFETCH(QString, inviteUrl);

        const InviteQrScan scan = InviteQrDecoder::scan(image);
        // Both lists are sorted, so the order in which the codes are found doesn't matter.
        QStringList seen = scan.texts;
        seen.sort();
        texts.sort();
        QCOMPARE(seen, texts);
        QCOMPARE(scan.invite.has_value(), !inviteUrl.isEmpty());
        if (scan.invite)
            QCOMPARE(scan.invite->url(), inviteUrl);
    }

    void readsPictureFiles_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        QTest::newRow("invite png") << u"png"_s << u"https://kernel.orvane.ai/i/abc"_s << u"invite"_s;
        // JPEG is lossy, so this row also shows that the blurred module edges still read.
        QTest::newRow("invite jpeg") << u"jpg"_s << u"https://kernel.orvane.ai/i/abc"_s << u"invite"_s;
        QTest::newRow("other code") << u"png"_s << u"hello"_s << u"notInvite"_s;
        QTest::newRow("no code") << u"png"_s << QString() << u"noCode"_s;
        // The file's bytes spell a valid invite link, but it isn't an image, which is a different
        // answer from a picture without a code.
        QTest::newRow("not a picture") << u"txt"_s << QString() << u"unreadable"_s;
    }
    void readsPictureFiles()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, status);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"code."_s + format);
        if (format == u"txt") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("https://kernel.orvane.ai/i/abc");
        } else {
            QImage image = text.isEmpty() ? noise(200) : qrImage(text);
            // QImage picks the file format from the suffix, so the `format` column decides the
            // encoding. A missing image plugin fails here rather than in the scanner.
            QVERIFY(image.save(path));
        }

        InviteQrScanner scanner;
        const QVariantMap result = scanner.readImageFile(QUrl::fromLocalFile(path));
        QCOMPARE(result.value(u"status"_s).toString(), status);
        if (status == u"invite") {
            QCOMPARE(result.value(u"url"_s).toString(), text);
            QCOMPARE(result.value(u"host"_s).toString(), u"kernel.orvane.ai"_s);
            QCOMPARE(result.value(u"code"_s).toString(), u"abc"_s);
        }
        // A URL that isn't a local file is answered as unreadable, even by a scanner that has just
        // read a file.
        QCOMPARE(scanner.readImageFile(QUrl(u"https://kernel.orvane.ai/code.png"_s)).value(u"status"_s).toString(),
            u"unreadable"_s);
    }

    void reportsTheFirstInviteInCameraFramesOnce()
    {
        QVideoSink sink;
        InviteQrScanner scanner;
        scanner.setVideoSink(&sink);
        QSignalSpy found(&scanner, &InviteQrScanner::inviteFound);

        sink.setVideoFrame(frameOf(qrImage(u"not an invite"_s)));
        // The sink announces a frame within setVideoFrame, so the scanner's state can be checked
        // without running the event loop.
        QVERIFY(scanner.receivingFrames());
        // Waits past the scanner's frame interval, with 50 ms to spare, so that the next frame is
        // due for reading.
        QTest::qWait(InviteQrScanner::frameIntervalMs + 50);
        sink.setVideoFrame(frameOf(qrImage(u"https://kernel.orvane.ai/i/first"_s)));
        QCOMPARE(found.size(), 1);
        // The signal carries the URL, the host and the code, in this order.
        QCOMPARE(found[0][0].toString(), u"https://kernel.orvane.ai/i/first"_s);
        QCOMPARE(found[0][1].toString(), u"kernel.orvane.ai"_s);
        QCOMPARE(found[0][2].toString(), u"first"_s);

        // The same wait again, so that silence after the second invite comes from the first one
        // having been reported and not from a frame that came too early.
        QTest::qWait(InviteQrScanner::frameIntervalMs + 50);
        sink.setVideoFrame(frameOf(qrImage(u"https://other.example/i/second"_s)));
        QCOMPARE(found.size(), 1);
    }

    void readsNoFramesWhileInactive()
    {
        QVideoSink sink;
        InviteQrScanner scanner;
        scanner.setVideoSink(&sink);
        scanner.setActive(false);
        QSignalSpy found(&scanner, &InviteQrScanner::inviteFound);
        sink.setVideoFrame(frameOf(qrImage(u"https://kernel.orvane.ai/i/abc"_s)));
        QCOMPARE(found.size(), 0);

        scanner.setActive(true);
        // The frame sent while inactive must not be remembered: the same invite is found once when
        // it is shown again.
        QTest::qWait(InviteQrScanner::frameIntervalMs + 50);
        sink.setVideoFrame(frameOf(qrImage(u"https://kernel.orvane.ai/i/abc"_s)));
        QCOMPARE(found.size(), 1);
    }
};

QTEST_MAIN(TestInviteQrDecoder)
#include "tst_invite_qr_decoder.moc"
