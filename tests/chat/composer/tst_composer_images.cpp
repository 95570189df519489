/*
 * Builds small source images, runs them through the attachment conversion functions and decodes
 * the JPEG that comes back, so that sizes and pixels are checked on real output. The table-driven
 * tests take their rows from the matching _data function. Sources are either encoded into a
 * QBuffer or written to one temporary directory that the whole test object shares. The tests at
 * the end drive ImageAttachmentConverter itself, whose answer arrives by signal, so they have to
 * run the event loop or wait for the thread pool.
 */
#include "image_attachment_converter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

using namespace orvane;
using namespace Qt::StringLiterals;

/// Images for the composer's attachment: which files count, how they are scaled and encoded,
/// and the converter that does it off the interface thread.
class TestComposerImages : public QObject {
    Q_OBJECT

private:
    // Qt Test runs all test functions on one object, so files written here stay for later tests.
    // The name gone.png must not exist while takesTheFirstImageThatConverts runs, because it
    // stands for a missing file there; dropsTheResultOfAGoneConverter writes it afterwards.
    QTemporaryDir m_dir;

    // The encoding is passed separately from the name, so a file can be called Shot.PNG or
    // Wide.JPEG and still be written by a known encoder. Failure goes to qFatal because QVERIFY
    // expands to a bare return, which does not compile in a function that returns a value.
    QUrl writeImage(const QString& name, int width, int height, const char* format)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        const QString path = m_dir.filePath(name);
        QImageWriter writer(path, format);
        if (!writer.write(image))
            qFatal("cannot write the test image");
        return QUrl::fromLocalFile(path);
    }

    // Writes the bytes unchanged under any name, which lets a test pair an image extension with
    // content that is no image. The file is closed when it goes out of scope, so the data is on
    // disk before the caller uses the URL.
    QUrl writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the test file");
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

    // Gives a null image both for bytes that are not JPEG and for a JPEG that fails to decode. The
    // buffer has no file name, so the format is recognised from the content alone.
    static QImage decodeJpeg(const QByteArray& bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (reader.format() != "jpeg")
            return {};
        return reader.read();
    }

private Q_SLOTS:
    // None of these files exist; the answer must come from the name. The last extension counts in
    // either case, so a.png.txt is refused, and so is a.png/b, where the extension belongs to a
    // folder.
    void acceptsImageNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        for (const char* name : { "a.png", "a.PNG", "b.jpg", "b.JPG", "c.jpeg", "d.gif", "e.webp", "f.bmp", "g.tif",
                 "h.TIFF", "dir/x.Png", "/abs/path/photo.jpeg" })
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        // A row needs a readable tag, so the empty name is labelled "empty".
        for (const char* name : { "a.txt", "png", "a.png.txt", "a.svg", "a.heic", "", "a.png/b", "noext" })
            QTest::newRow(*name ? name : "empty") << QString::fromLatin1(name) << false;
    }

    void acceptsImageNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(isAttachableImageName(name), accepted);
    }

    void scalesToTheMaximumWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("expected");

        // The height follows the width: 3000 * 1280 / 4000 = 960.
        QTest::newRow("4000 px PNG") << 4000 << 3000 << QByteArray("png") << QSize(1280, 960);
        QTest::newRow("4000 px JPEG") << 4000 << 2250 << QByteArray("jpeg") << QSize(1280, 720);
        QTest::newRow("1280 px stays") << 1280 << 800 << QByteArray("png") << QSize(1280, 800);
        // One pixel over the limit already scales. The height works out at 10 * 1280 / 1281 =
        // 9.99, so it has to be rounded to 10, not cut to 9.
        QTest::newRow("1281 px") << 1281 << 10 << QByteArray("bmp") << QSize(1280, 10);
        QTest::newRow("small stays") << 300 << 200 << QByteArray("png") << QSize(300, 200);
        // Only the width is limited; a height of 5000 is left alone.
        QTest::newRow("tall and narrow stays") << 800 << 5000 << QByteArray("png") << QSize(800, 5000);
    }

    void scalesToTheMaximumWidth()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QByteArray, format);
        QFETCH(QSize, expected);

        QImage source(width, height, QImage::Format_RGB32);
        source.fill(Qt::darkGreen);
        QBuffer in;
        in.open(QIODevice::WriteOnly);
        QVERIFY(source.save(&in, format.constData()));
        // Closing and reopening switches the buffer to reading and puts its position back at the
        // start of the encoded image.
        in.close();
        in.open(QIODevice::ReadOnly);

        const auto converted = convertImageForAttachment(in);
        QVERIFY(converted);
        QCOMPARE(converted->size, expected);
        // The reported size is a separate field from the JPEG data, so the data is decoded to show
        // that both agree.
        const QImage jpeg = decodeJpeg(converted->jpeg);
        QVERIFY(!jpeg.isNull());
        QCOMPARE(jpeg.size(), expected);
    }

    // Noise compresses badly, so the byte count reacts strongly to the quality setting. The image
    // is 640 wide and therefore not scaled, and PNG is lossless, so the converter encodes the same
    // pixels as the direct save at quality 70 and must arrive at the same size.
    void encodesAtQuality70()
    {
        QImage noise(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * x + y) % 256, (x ^ y) % 256));
        QBuffer in;
        in.open(QIODevice::WriteOnly);
        QVERIFY(noise.save(&in, "png"));
        in.close();
        in.open(QIODevice::ReadOnly);
        const auto converted = convertImageForAttachment(in);
        QVERIFY(converted);

        QByteArray at70;
        QBuffer out(&at70);
        out.open(QIODevice::WriteOnly);
        QVERIFY(noise.save(&out, "jpeg", 70));
        QCOMPARE(converted->jpeg.size(), at70.size());
    }

    void transparentPartsBecomeWhite()
    {
        QImage clear(20, 20, QImage::Format_ARGB32);
        // JPEG has no alpha channel, and these pixels are black underneath. Without a white
        // background the result would have a grey value near 0; the threshold of 240 leaves room
        // for lossy encoding.
        clear.fill(Qt::transparent);
        QBuffer in;
        in.open(QIODevice::WriteOnly);
        QVERIFY(clear.save(&in, "png"));
        in.close();
        in.open(QIODevice::ReadOnly);
        const auto converted = convertImageForAttachment(in);
        QVERIFY(converted);
        QVERIFY(qGray(decodeJpeg(converted->jpeg).pixel(10, 10)) > 240);
    }

    void decodesAHugePhotoAtTheTargetSize()
    {
        // A photo whose full decode needs 128 MB, under a 24 MB decoding limit: it converts
        // only if the decoder is asked for the small size up front.
        const QUrl huge = writeImage(u"huge.jpg"_s, 8000, 4000, "jpeg");
        // The limit applies to the whole process, so the old value is kept and put back before the
        // result is checked, as a failing QVERIFY returns at once.
        const int previousLimit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(24);
        QFile file(huge.toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto converted = convertImageForAttachment(file);
        QImageReader::setAllocationLimit(previousLimit);
        QVERIFY(converted);
        QCOMPARE(converted->size, QSize(1280, 640));
    }

    void rejectsBytesThatAreNoImage()
    {
        QBuffer in;
        in.setData("this is plain text pretending to be a picture\n");
        in.open(QIODevice::ReadOnly);
        QVERIFY(!convertImageForAttachment(in));
    }

    void takesTheFirstImageThatConverts_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("fileName");

        // A folder with an image extension passes a check of the name, so it must be turned down
        // for not being a file.
        QDir(m_dir.path()).mkpath(u"photos.png"_s);
        const QUrl folder = QUrl::fromLocalFile(m_dir.filePath(u"photos.png"_s));
        const QUrl upper = writeImage(u"Shot.PNG"_s, 64, 48, "png");
        const QUrl jpeg = writeImage(u"second.jpg"_s, 32, 32, "jpeg");
        const QUrl fake = writeBytes(u"fake.png"_s, "not an image at all");
        // This starts with a JPEG signature followed by zeros, so it fails while decoding, whereas
        // fake.png is not recognised as an image at all.
        const QUrl broken = writeBytes(u"broken.jpg"_s, QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(64, '\0'));
        const QUrl text = writeBytes(u"notes.txt"_s, "hello");
        const QUrl pngNamedTxt = QUrl::fromLocalFile(m_dir.filePath(u"picture.txt"_s));
        // A genuine PNG with a .txt name: the extension decides first, so good content does not
        // help.
        QFile::copy(upper.toLocalFile(), pngNamedTxt.toLocalFile());
        const QUrl missing = QUrl::fromLocalFile(m_dir.filePath(u"gone.png"_s));
        const QUrl remote(u"https://example.invalid/a.png"_s);

        QTest::newRow("folder, then .PNG") << QList<QUrl> { folder, upper } << u"Shot.PNG"_s;
        QTest::newRow("first of two") << QList<QUrl> { jpeg, upper } << u"second.jpg"_s;
        QTest::newRow("false image skipped") << QList<QUrl> { fake, jpeg } << u"second.jpg"_s;
        QTest::newRow("undecodable skipped") << QList<QUrl> { broken, upper } << u"Shot.PNG"_s;
        QTest::newRow("missing and remote skipped") << QList<QUrl> { missing, remote, jpeg } << u"second.jpg"_s;
        QTest::newRow("other extensions only") << QList<QUrl> { text, pngNamedTxt } << QString();
        QTest::newRow("only a false image") << QList<QUrl> { fake } << QString();
        QTest::newRow("only a folder") << QList<QUrl> { folder } << QString();
        QTest::newRow("nothing") << QList<QUrl> {} << QString();
    }

    void takesTheFirstImageThatConverts()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, fileName);
        const auto converted = convertFirstImage(urls);
        // An empty expected name stands for "nothing converted".
        QCOMPARE(converted.has_value(), !fileName.isEmpty());
        if (converted) {
            QCOMPARE(converted->fileName, fileName);
            QVERIFY(!decodeJpeg(converted->jpeg).isNull());
        }
    }

    void convertsOffTheInterfaceThread()
    {
        const QUrl big = writeImage(u"Wide.JPEG"_s, 4000, 1000, "jpeg");
        ImageAttachmentConverter converter;
        QSignalSpy converted(&converter, &ImageAttachmentConverter::converted);
        // The folder comes first and must be skipped. busy() has to be true as soon as convert()
        // returns, before the event loop has run.
        converter.convert({ QUrl::fromLocalFile(m_dir.path()), big });
        QVERIFY(converter.busy());
        QVERIFY(converted.wait(10000));
        QVERIFY(!converter.busy());
        const QVariantMap attachment = converted.first().first().toMap();
        QCOMPARE(attachment.value(u"mime"_s).toString(), u"image/jpeg"_s);
        QCOMPARE(attachment.value(u"fileName"_s).toString(), u"Wide.JPEG"_s);
        const QImage image = decodeJpeg(QByteArray::fromBase64(attachment.value(u"dataBase64"_s).toString().toLatin1()));
        // 4000 x 1000 scales to 1280 x 320.
        QCOMPARE(image.size(), QSize(1280, 320));
    }

    void reportsNothingWhenNothingConverts()
    {
        const QUrl fake = writeBytes(u"claims.jpg"_s, "GIF? no, just text");
        ImageAttachmentConverter converter;
        QSignalSpy converted(&converter, &ImageAttachmentConverter::converted);
        QSignalSpy busy(&converter, &ImageAttachmentConverter::busyChanged);
        converter.convert({ fake });
        QTRY_VERIFY(!converter.busy());
        // One change to busy and one back. With no converted signal, the end of busy is how a
        // caller learns that nothing came of it.
        QCOMPARE(busy.size(), 2);
        QCOMPARE(converted.size(), 0);
    }

    void dropsTheResultOfAGoneConverter()
    {
        const QUrl big = writeImage(u"gone.png"_s, 3000, 3000, "png");
        auto converter = std::make_unique<ImageAttachmentConverter>();
        bool applied = false;
        connect(converter.get(), &ImageAttachmentConverter::converted, this, [&applied] { applied = true; });
        converter->convert({ big });
        // No event loop runs between convert() and this line, so a result queued to this thread
        // cannot have been delivered yet.
        converter.reset();
        // Let the worker finish and any queued result arrive.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        QVERIFY(!applied);
    }
};

QTEST_MAIN(TestComposerImages)
#include "tst_composer_images.moc"
