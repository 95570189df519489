// The WeChat QR code as a picture (read back with a QR decoder), and saving and sharing it
// through the platform facilities.
#include "core/kernel_api/kernel_api_config.h"
#include "platform/platform_facilities.h"
#include "transport/live_transport.h"
#include "wechat/application/wechat_connect_flow.h"
#include "wechat_connect_model.h"
#include "wechat_qr.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <ZXing/ReadBarcode.h>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

/// The text of the QR code in the picture, or empty when none is found.
QString decode(const QImage& picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    // The view only points at the pixels of gray, so gray must live until ReadBarcode returns. The
    // stride is passed because QImage pads scanlines to four bytes: a row 1021 pixels wide takes
    // 1024 bytes.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true));
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// Stands in for the platform album and keeps the last picture and name it was given.
class RecordingSaver : public PhotoSaver {
public:
    QString savePng(const QByteArray& png, const QString& fileName) override
    {
        // The arguments are recorded before the outcome is chosen, so a failing save can still be
        // checked. Failure is reported as an empty path.
        saved = png;
        name = fileName;
        return fails ? QString() : u"/pictures/"_s + fileName;
    }
    QByteArray saved;
    QString name;
    bool fails = false;
};

// Keeps each call in order, so a test can tell both what was shared and how often.
class RecordingShare : public ShareSheet {
public:
    void shareText(const QString& text) override { texts.append(text); }
    bool shareImageFile(const QString& path, const QString& text) override
    {
        files.append(path);
        texts.append(text);
        return true;
    }
    QStringList files;
    QStringList texts;
};

} // namespace

class TestWechatQr : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        // QDir::tempPath() follows TMPDIR on Unix, so the shared picture lands in a directory that
        // is removed with the test object. It must be set before any path is asked for.
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
    }

    void pictureReadsBack_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("link") << u"https://wechat.orvane.test/link?code=0123456789abcdef"_s;
        QTest::newRow("Chinese") << u"微信连接二维码 ✓"_s;
        // The limit counts bytes, and the digit 7 takes one byte in UTF-8, so this many characters
        // reach it exactly.
        QTest::newRow("largest") << QString(WechatConnectFlow::maxQrBytes, u'7');
    }
    void pictureReadsBack()
    {
        QFETCH(QString, content);
        const QByteArray png = renderWechatQrPng(content);
        QVERIFY(png.startsWith("\x89PNG"));
        QImage picture;
        QVERIFY(picture.loadFromData(png, "PNG"));
        // The probes below rest on this size: 8 % of 1024 is 81.92, so the code spans about pixels
        // 82 to 942. Coordinates 80 and 943 fall just outside it, 84 and 939 just inside.
        QCOMPARE(picture.size(), QSize(1024, 1024));
        // The 8 % margin stays white on every side.
        for (const QPoint& p : { QPoint(80, 80), QPoint(943, 80), QPoint(80, 943), QPoint(943, 943), QPoint(512, 40) })
            QCOMPARE(picture.pixelColor(p), QColor(Qt::white));
        // The code fills its square: its finder patterns reach the corners of it.
        QCOMPARE(picture.pixelColor(84, 84), QColor(Qt::black));
        QCOMPARE(picture.pixelColor(939, 84), QColor(Qt::black));
        QCOMPARE(decode(picture), content);
    }

    void nothingToDraw_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("empty") << QString();
        // One byte past the largest content that pictureReadsBack still expects to be drawn.
        QTest::newRow("too long") << QString(WechatConnectFlow::maxQrBytes + 1, u'7');
    }
    void nothingToDraw()
    {
        QFETCH(QString, content);
        QVERIFY(wechatQrModules(content).isNull());
        // The null module image must surface as this exact exception; one of another type is not
        // caught here and fails the test.
        try {
            (void)renderWechatQrPng(content);
            QFAIL("a picture without a code");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), u"QR rasterization returned no bytes"_s);
        }
    }

    void savesAndShares_data()
    {
        QTest::addColumn<bool>("saverFails");
        QTest::addColumn<QString>("saveNotice");
        QTest::newRow("saved") << false << u"QR code saved to your album."_s;
        QTest::newRow("not saved") << true << u"Couldn't save the QR code. Try Share instead."_s;
    }
    void savesAndShares()
    {
        QFETCH(bool, saverFails);
        QFETCH(QString, saveNotice);
        LiveTransport transport(KernelApiConfig::withBase(u"http://127.0.0.1:9"_s));
        RecordingSaver saver;
        saver.fails = saverFails;
        RecordingShare share;
        // The model gets plain pointers to the fakes, so they are declared first and outlive it.
        WechatConnectModel model(transport, &saver, &share);
        QSignalSpy notices(&model, &WechatConnectModel::noticeRequested);

        // Nothing to save or share before the server sent a code.
        model.saveToAlbum();
        model.shareQr();
        // One check covers both calls, since either would have added a notice.
        QCOMPARE(notices.count(), 0);

        const QString content = u"https://wechat.orvane.test/link?code=42"_s;
        // The event is emitted by hand, so no server has to answer. The phase is compared without
        // running an event loop, so the model must react during the emit.
        Q_EMIT transport.eventReceived(ServerEvent(WechatQrcodeReadyEvent { content }));
        QCOMPARE(model.phase(), u"scanning"_s);

        model.saveToAlbum();
        QCOMPARE(notices.count(), 1);
        // Taking the notice out empties the spy, which leaves the share notice as the first one
        // later.
        QCOMPARE(notices.takeFirst().first().toString(), saveNotice);
        QVERIFY2(QRegularExpression(u"^orvane_wechat_qr_\\d{8}_\\d{6}\\.png$"_s).match(saver.name).hasMatch(), qPrintable(saver.name));
        QImage saved;
        QVERIFY(saved.loadFromData(saver.saved, "PNG"));
        // The picture is decoded in the failing row too, as the saver records it either way.
        QCOMPARE(decode(saved), content);

        // Share replaces an earlier file of the same name.
        const QString path = WechatConnectModel::sharedFilePath();
        QCOMPARE(path, QDir(m_temp.path()).filePath(u"wechat_connect_qr.png"_s));
        {
            // The inner scope closes the file, so its bytes are on disk before shareQr runs.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        model.shareQr();
        QCOMPARE(notices.takeFirst().first().toString(), u"QR code copied to the clipboard."_s);
        // Exactly one entry also shows that the early shareQr call never reached the share sheet.
        QCOMPARE(share.files, QStringList { path });
        QCOMPARE(share.texts, QStringList { u"Share QR code"_s });
        // Leftover "old" bytes would not load as an image, and decode would return an empty
        // string.
        QCOMPARE(decode(QImage(path)), content);
    }

private:
    QTemporaryDir m_temp;
};

QTEST_GUILESS_MAIN(TestWechatQr)
#include "tst_wechat_qr.moc"
