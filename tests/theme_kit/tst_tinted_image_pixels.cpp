// Tinted images (the line icons, the brand mark) drawn at a device pixel ratio other than 1:
// one texture pixel per device pixel, whatever the item's position, so edges that fall on
// pixel edges in the drawing stay hard instead of being resampled soft. CTest runs it on an X
// server of its own at QT_SCALE_FACTOR 1.5 and 2.
#include "tinted_image.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

class TestTintedImagePixels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void edgesStayHardBetweenDevicePixels_data();
    void edgesStayHardBetweenDevicePixels();
    void alignedRectRoundsEdgesNotSize_data();
    void alignedRectRoundsEdgesNotSize();
};

void TestTintedImagePixels::edgesStayHardBetweenDevicePixels_data()
{
    QTest::addColumn<QPointF>("position");
    // 40 logical pixels: 60 device pixels at 1.5, 80 at 2; the drawing's square fills its middle
    // half, so its edges fall on whole device pixels once the item is aligned.
    QTest::newRow("whole") << QPointF(20, 20);
    QTest::newRow("fractional") << QPointF(10.4, 7.7);
    QTest::newRow("halves") << QPointF(31.5, 12.5);
}

void TestTintedImagePixels::edgesStayHardBetweenDevicePixels()
{
    QFETCH(QPointF, position);
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(100, 100);
    auto* image = new OrvaneTintedImage(window.contentItem());
    image->setSource(QUrl::fromLocalFile(QStringLiteral(ORVANE_FILLED_SQUARE_SVG)));
    image->setColor(Qt::black);
    image->setPosition(position);
    image->setSize(QSizeF(40, 40));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const qreal dpr = window.effectiveDevicePixelRatio();
    QVERIFY2(dpr > 1, "run with QT_SCALE_FACTOR above 1");

    QImage shot;
    QTRY_VERIFY((shot = window.grabWindow(), !shot.isNull()));
    shot = shot.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), (QSizeF(window.size()) * dpr).toSize());

    // Device pixels neither white nor black: resampled edges. A few may come from the
    // antialiased drawing itself; a soft square has one to two rows of them on every side.
    const QRectF device(position * dpr, QSizeF(40, 40) * dpr);
    const QRect around = device.toAlignedRect().adjusted(-2, -2, 2, 2) & shot.rect();
    int grey = 0;
    int black = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            const int value = qGray(shot.pixel(x, y));
            if (value < 24)
                ++black;
            else if (value < 232)
                ++grey;
        }
    }
    const int side = qRound(20 * dpr);
    QVERIFY2(grey <= 4, qPrintable(u"%1 grey pixels, %2 black"_s.arg(grey).arg(black)));
    QCOMPARE(black, side * side);
}

void TestTintedImagePixels::alignedRectRoundsEdgesNotSize_data()
{
    QTest::addColumn<QRectF>("scene");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<QRectF>("aligned");
    QTest::newRow("1.5, whole") << QRectF(2, 2, 24, 24) << 1.5 << QRectF(2, 2, 24, 24);
    // 10.4 × 1.5 = 15.6 → 16; 50.4 × 1.5 = 75.6 → 76: 60 device pixels.
    QTest::newRow("1.5, fractional") << QRectF(10.4, 7.7, 40, 40) << 1.5
                                     << QRectF(16 / 1.5, 12 / 1.5, 60 / 1.5, 60 / 1.5);
    // The brand mark's inset: 88 × 0.02 on each side of an 88 square at 2.
    QTest::newRow("2, inset mark") << QRectF(1.76, 1.76, 84.48, 84.48) << 2.0 << QRectF(2, 2, 84, 84);
    QTest::newRow("1, fractional size") << QRectF(0.5, 0, 10.2, 10) << 1.0 << QRectF(1, 0, 10, 10);
}

void TestTintedImagePixels::alignedRectRoundsEdgesNotSize()
{
    QFETCH(QRectF, scene);
    QFETCH(qreal, dpr);
    QFETCH(QRectF, aligned);
    const QRectF got = OrvaneTintedImage::devicePixelAlignedRect(scene, dpr);
    QVERIFY2(qAbs(got.left() - aligned.left()) < 1e-9 && qAbs(got.top() - aligned.top()) < 1e-9
            && qAbs(got.width() - aligned.width()) < 1e-9 && qAbs(got.height() - aligned.height()) < 1e-9,
        qPrintable(u"%1,%2 %3x%4"_s.arg(got.left()).arg(got.top()).arg(got.width()).arg(got.height())));
}

QTEST_MAIN(TestTintedImagePixels)
#include "tst_tinted_image_pixels.moc"
