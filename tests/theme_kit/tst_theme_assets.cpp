/*
 * Checks drawn assets by counting pixels and theme changes by watching the tokens. The image tests
 * render an SVG through OrvaneTintedImage and pass the result to census, whose counts and bounding
 * box they hold against thresholds; the icon test does so once per name in its data table. The two
 * mode tests switch an OrvaneTheme from light to dark, with and without a transition, and compare
 * its token pointer with the shared light and dark sets.
 */
#include "orvane_theme.h"
#include "tinted_image.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// wrongHue speaks for fully opaque pixels only; partly transparent ones are counted but their
// colour is not checked.
struct PixelCensus {
    int opaque = 0;
    int partial = 0;
    bool wrongHue = false;
    QRect inked; // bounding box of pixels with any alpha
};

PixelCensus census(const QImage& image, const QColor& expected)
{
    PixelCensus c;
    // A null image stays null with a size of 0 by 0, so the loops do not run and the census keeps
    // its zeros.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            const int a = qAlpha(px);
            if (a == 0)
                continue;
            // The box starts as a null rectangle, and uniting that with the first inked pixel
            // gives just that pixel.
            c.inked |= QRect(x, y, 1, 1);
            if (a == 255) {
                ++c.opaque;
                // Each channel may be off by 1 to allow for rounding: a tint with red 61 accepts
                // 60 to 62.
                if (qAbs(qRed(px) - expected.red()) > 1 || qAbs(qGreen(px) - expected.green()) > 1
                    || qAbs(qBlue(px) - expected.blue()) > 1)
                    c.wrongHue = true;
            } else {
                ++c.partial;
            }
        }
    }
    return c;
}

} // namespace

class TestThemeAssets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void iconsDrawInTheirColour_data();
    void iconsDrawInTheirColour();
    void unknownSourceDrawsNothing();
    void brandImageBlurSpreads();
    void modeChangeCrossFadesTokens();
    void modeChangeWithoutTransitionIsImmediate();
};

void TestThemeAssets::iconsDrawInTheirColour_data()
{
    QTest::addColumn<QString>("name");
    // The icon set screens are built against.
    const QStringList names { u"menu"_s, u"menu_open"_s, u"chat"_s, u"person"_s, u"wechat"_s, u"admin"_s,
        u"logout"_s, u"back"_s, u"document"_s, u"gavel"_s, u"list"_s, u"puzzle"_s, u"qr_scanner"_s,
        u"open_in_browser"_s, u"open_in_new"_s, u"visibility"_s, u"visibility_off"_s,
        u"chevron_right"_s, u"no_accounts"_s, u"camera"_s, u"image"_s, u"check"_s, u"close"_s, u"info"_s };
    // The row carries the icon's name, so a failure report tells which icon it was.
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestThemeAssets::iconsDrawInTheirColour()
{
    QFETCH(QString, name);
    const QString path = u":/Orvane/ThemeKit/icons/%1.svg"_s.arg(name);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QColor tint = QColor::fromRgba(0xFF3D9A5C);
    // The last argument is the blur; 0 keeps the edges sharp. At 48 by 48 there are 2304 pixels,
    // so the bound of 40 below asks for under 2 percent of them.
    const PixelCensus c = census(OrvaneTintedImage::render(path, QSize(48, 48), tint, 0), tint);
    // A line icon inks a fair share of its square, all of it in the tint (edges anti-aliased).
    QVERIFY2(c.opaque > 40, qPrintable(u"%1 opaque pixels"_s.arg(c.opaque)));
    QVERIFY(!c.wrongHue);
    // The lower bound for the height lets wide, flat icons pass.
    QVERIFY(c.inked.width() > 16 && c.inked.height() > 4);
}

void TestThemeAssets::unknownSourceDrawsNothing()
{
    const QImage img = OrvaneTintedImage::render(u":/Orvane/ThemeKit/icons/no_such_icon.svg"_s, QSize(24, 24), Qt::red, 0);
    // An empty box fits a null image as well as a fully transparent one, so either result passes.
    QCOMPARE(census(img, Qt::red).inked, QRect());
}

void TestThemeAssets::brandImageBlurSpreads()
{
    const QString brand = u":/Orvane/ThemeKit/assets/branding/Orvane.svg"_s;
    QVERIFY(QFile::exists(brand));
    const QColor tint(Qt::white);
    const PixelCensus sharp = census(OrvaneTintedImage::render(brand, QSize(96, 96), tint, 0), tint);
    const PixelCensus soft = census(OrvaneTintedImage::render(brand, QSize(96, 96), tint, 4), tint);
    QVERIFY(sharp.opaque > 500);
    QVERIFY(!sharp.wrongHue);
    // The blur trades solid pixels for a soft halo; the mark shrinks inside a 3-sigma margin
    // so the halo is not cut at the edges.
    QVERIFY(soft.partial > soft.opaque);
    // Columns run from 0 to 95, and QRect::right() is the last column inside the box, so at least
    // one clear column must remain on each side.
    QVERIFY(soft.inked.left() > 0 && soft.inked.right() < 95);
}

void TestThemeAssets::modeChangeCrossFadesTokens()
{
    OrvaneTheme theme;
    theme.setDark(false);
    theme.setTransitionDuration(200);
    // The spy starts after the theme has been set to light, so it counts only the signals of the
    // change to dark.
    QSignalSpy ticks(&theme, &OrvaneTheme::tokensChanged);
    theme.setDark(true);
    // The mode reports dark at once, while the tokens are still on their way.
    QVERIFY(theme.dark());
    // Colours pass through values between the two sets before settling on the dark set.
    const QColor light = OrvaneShellTokens::lightSet().canvasStart;
    const QColor dark = OrvaneShellTokens::darkSet().canvasStart;
    bool sawBetween = false;
    // The lambda runs on every poll, so it samples the colour as well as testing for the end. The
    // end is recognised by address: tokens() then points at the shared dark set itself. The limit
    // of 3000 ms leaves ample room for a 200 ms fade.
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
        const QColor now = theme.tokens()->canvasStart;
        if (now != light && now != dark)
            sawBetween = true;
        return theme.tokens() == &OrvaneShellTokens::darkSet();
    }()),
        3000);
    QVERIFY(sawBetween);
    // More than two signals show a change in steps rather than a single jump.
    QVERIFY(ticks.count() > 2);
}

void TestThemeAssets::modeChangeWithoutTransitionIsImmediate()
{
    OrvaneTheme theme;
    theme.setDark(false);
    // The cast only gives both sides the same pointer type for QCOMPARE; the comparison is by
    // address.
    QCOMPARE(static_cast<const OrvaneShellTokens*>(theme.tokens()), &OrvaneShellTokens::lightSet());
    theme.setDark(true);
    // No event loop runs between the switch and this check, so the dark set must be in place when
    // setDark returns.
    QCOMPARE(static_cast<const OrvaneShellTokens*>(theme.tokens()), &OrvaneShellTokens::darkSet());
    QCOMPARE(theme.scheme()->primary, QColor::fromRgba(0xFF6A7290));
}

QTEST_MAIN(TestThemeAssets)
#include "tst_theme_assets.moc"
