/*
 * Checks how typeset formulas become raster images: pixel density, colour, baseline, padding,
 * refusal of unusable input and the keys of the image cache. One MathTypesetter, shared by the
 * slots, turns TeX into a MathSvg; MathImageRenderer or MathImageCache then draws it at a given
 * font size and device pixel ratio. Most checks read pixels or sizes instead of comparing with
 * stored pictures.
 */
#include "richtext/math/math_image.h"
#include "richtext/math/math_typesetter.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace orvane::markdown;

namespace {
/// Covered area in device pixels (antialiased edges count by their coverage).
double inkedPixels(const QImage& image)
{
    // A fully covered pixel adds 1 and one with alpha 51 adds 0.2. A null image has no rows, so it
    // gives 0.
    double coverage = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            coverage += qAlpha(image.pixel(x, y)) / 255.0;
    }
    return coverage;
}
} // namespace

class TstMathImage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_typesetter = std::make_unique<MathTypesetter>(); }
    void cleanupTestCase() { m_typesetter.reset(); }

    void drawsAtTheDevicePixelRatio()
    {
        const MathSvg svg = m_typesetter->typesetBlocking(u"\\frac{a}{b} + y_1"_s, MathStyle::Text);
        QVERIFY(svg.ok);
        const MathImage one = MathImageRenderer::render(svg, QColor(u"#123456"_s), 20, 1.0);
        const MathImage two = MathImageRenderer::render(svg, QColor(u"#123456"_s), 20, 2.0);
        QVERIFY(!one.isNull());
        QCOMPARE(two.image.devicePixelRatio(), 2.0);
        // Each image is rounded to whole pixels separately, so exact doubling cannot be expected:
        // rounded up, 30.4 gives 31 but 60.8 gives 61, not 62.
        QVERIFY(qAbs(two.image.width() - 2 * one.image.width()) <= 1);
        QVERIFY(qAbs(two.image.height() - 2 * one.image.height()) <= 1);
        // Same logical size, same baseline; the 2x image covers about four times the pixels.
        QCOMPARE(two.baseline, one.baseline);
        // The baseline counts from the top of the image in logical units. An ascent of 1.2 em at
        // size 20 puts it 24 below the padding.
        QCOMPARE(one.baseline, MathImageRenderer::padding + svg.ascentEm * 20);
        const double ratio = inkedPixels(two.image) / inkedPixels(one.image);
        QVERIFY2(ratio > 3.5 && ratio < 4.5, qPrintable(QString::number(ratio)));
        // Drawn in the colour asked for.
        bool found = false;
        for (int y = 0; y < one.image.height() && !found; ++y) {
            for (int x = 0; x < one.image.width() && !found; ++x) {
                const QRgb pixel = one.image.pixel(x, y);
                // An antialiased edge pixel has partial alpha and may carry a rounded colour, so
                // the match is limited to fully opaque pixels. QColor built from a QRgb ignores
                // the alpha.
                found = qAlpha(pixel) == 255 && QColor(pixel) == QColor(u"#123456"_s);
            }
        }
        QVERIFY(found);
    }

    void inkStaysInsideTheImage()
    {
        // Descenders and tall delimiters reach the edges of the box; the padding keeps them.
        const MathSvg svg = m_typesetter->typesetBlocking(u"\\left(\\frac{g_y}{q}\\right)"_s, MathStyle::Display);
        const MathImage image = MathImageRenderer::render(svg, Qt::black, 16, 1.0);
        // Without this check an empty picture would pass the border test below.
        QVERIFY(inkedPixels(image.image) > 50);
        for (int x = 0; x < image.image.width(); ++x) {
            QCOMPARE(qAlpha(image.image.pixel(x, 0)), 0);
            QCOMPARE(qAlpha(image.image.pixel(x, image.image.height() - 1)), 0);
        }
    }

    void failuresDrawNothing()
    {
        QVERIFY(MathImageRenderer::render(MathSvg::failure(u"x"_s), Qt::black, 14, 1).isNull());
        MathSvg huge = m_typesetter->typesetBlocking(u"x"_s, MathStyle::Text);
        // Changing the width alone keeps the result otherwise valid: 1e6 em at size 14 and ratio 2
        // would be 28 million pixels wide.
        huge.widthEm = 1e6;
        QVERIFY(MathImageRenderer::render(huge, Qt::black, 14, 2).isNull());
    }

    void cacheKeysIncludeColourSizeAndRatio()
    {
        MathImageCache cache;
        const MathSvg svg = m_typesetter->typesetBlocking(u"x^2"_s, MathStyle::Text);
        const MathImage a = cache.image(u"x^2"_s, MathStyle::Text, svg, Qt::black, 14, 1);
        const MathImage again = cache.image(u"x^2"_s, MathStyle::Text, svg, Qt::black, 14, 1);
        // Equal QImage cache keys mean shared pixel data, so the second call returned the stored
        // image and not a new drawing that looks alike.
        QCOMPARE(again.image.cacheKey(), a.image.cacheKey());
        QVERIFY(cache.image(u"x^2"_s, MathStyle::Text, svg, Qt::red, 14, 1).image.cacheKey() != a.image.cacheKey());
        QVERIFY(cache.image(u"x^2"_s, MathStyle::Text, svg, Qt::black, 14, 2).image.size() != a.image.size());
    }

private:
    std::unique_ptr<MathTypesetter> m_typesetter;
};

QTEST_MAIN(TstMathImage)
#include "tst_math_image.moc"
