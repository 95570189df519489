/*
 * Checks the theme's colour maths, token sets, sidebar geometry, button looks and text styles
 * against literal expected values. Qt Test runs a slot once per row of the table its _data twin
 * fills, so a rule with many cases lives in the rows and the slot only compares. Blended colours
 * go through sameColor, which forgives one step per channel; palette values, end points and
 * clamped limits are compared exactly. Several tests read the shared light and dark token sets, so
 * no slot may alter or delete them, while objects made by interpolation belong to the test that
 * asked for them.
 */
#include "button_surface.h"
#include "color_rules.h"
#include "shell_tokens.h"
#include "sidebar_geometry.h"
#include "text_styles.h"

#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Goes through fromRgba because the QColor constructor that takes a packed value ignores its alpha
// byte and would turn 0x00FFFFFF into opaque white.
QColor argb(quint32 v) { return QColor::fromRgba(v); }

// Colours pass through 16-bit alpha storage and rounding; one step per channel is the same colour.
bool sameColor(const QColor& a, const QColor& b)
{
    // Both sides are brought to RGB first, so a colour held in another model such as HSV is still
    // compared by what it shows. QColor's own == would also compare the model and the full 16-bit
    // channels.
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    return qAbs(x.red() - y.red()) <= 1 && qAbs(x.green() - y.green()) <= 1 && qAbs(x.blue() - y.blue()) <= 1
        && qAbs(x.alpha() - y.alpha()) <= 1;
}

// Keeps alpha in failure messages; the default name format drops it, and two colours differing
// only in opacity would print alike.
QString hex(const QColor& c) { return c.name(QColor::HexArgb); }

} // namespace

// Slots run in the order they are declared here. A slot and its table are tied together by name
// alone, so renaming one without its _data twin leaves the slot with no rows to fetch.
class TestThemeRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readableForeground_data();
    void readableForeground();
    void mixTowardWhite_data();
    void mixTowardWhite();
    void lerpTokenSets();
    void lerpWithOtherObjectYieldsSameSet();
    void lerpKeepsChannelsInRange();
    void sidebarGeometry_data();
    void sidebarGeometry();
    void desktopInsets();
    void buttonSurface_data();
    void buttonSurface();
    void buttonForegroundAndOverlay();
    void textStyles();
};

void TestThemeRules::readableForeground_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("expected");
    const QColor onLight = argb(0xFF141926);
    const QColor onDark = argb(0xFFF4F6FB);
    // The first two rows have zero alpha and still expect opposite answers, so the choice must
    // rest on the colour channels alone and not on the background being see-through.
    QTest::newRow("transparent white counts as white") << argb(0x00FFFFFF) << onLight;
    QTest::newRow("transparent black counts as black") << argb(0x00000000) << onDark;
    QTest::newRow("dark pillEnd") << argb(0xCC202737) << onDark;
    QTest::newRow("light pillEnd") << argb(0xF5E6EAF3) << onLight;
    QTest::newRow("light accent is dark") << argb(0xFF556177) << onDark;
    // The luminance threshold sits between these two greys ((L + 0.05)² = 0.15 at L ≈ 0.337).
    QTest::newRow("grey 9E just light") << argb(0xFF9E9E9E) << onLight;
    QTest::newRow("grey 9D just dark") << argb(0xFF9D9D9D) << onDark;
    // Green weighs most: a mid green reads light, the same level of blue reads dark.
    QTest::newRow("mid green") << argb(0xFF00C800) << onLight;
    QTest::newRow("mid blue") << argb(0xFF0000FF) << onDark;
}

void TestThemeRules::readableForeground()
{
    QFETCH(QColor, background);
    QFETCH(QColor, expected);
    // An exact comparison is right here, since the function picks one of two fixed colours and
    // blends nothing.
    QCOMPARE(resolveReadableForegroundColor(background), expected);
}

void TestThemeRules::mixTowardWhite_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<qreal>("amount");
    QTest::addColumn<QColor>("expected");
    const QColor accent = argb(0xFF556177);
    // The amount is held to 0..1 before use: -0.5 must return the colour untouched and 2.0 must
    // stop at white. Without that, channels would move away from white or past 255.
    QTest::newRow("negative amount clamps to the colour") << accent << -0.5 << accent;
    QTest::newRow("zero") << accent << 0.0 << accent;
    QTest::newRow("above one clamps to opaque white") << accent << 2.0 << argb(0xFFFFFFFF);
    // Each channel covers the given share of its distance to 255. For red, 0x55 is 85, and 85 +
    // 0.06 × 170 = 95.2, which rounds to 0x5F; at 0.12 it is 105.4, giving 0x69.
    QTest::newRow("light accent 0.06") << accent << 0.06 << argb(0xFF5F6A7F);
    QTest::newRow("light accent 0.12") << accent << 0.12 << argb(0xFF697487);
    QTest::newRow("dark accent 0.18") << argb(0xFF3C445A) << 0.18 << argb(0xFF5F6678);
    // Alpha takes the same path as the other channels, so half way from 0 gives 127.5, stored as
    // 0x80. A half mix of a transparent colour is therefore half opaque.
    QTest::newRow("alpha moves too") << argb(0x00000000) << 0.5 << argb(0x80808080);
}

void TestThemeRules::mixTowardWhite()
{
    QFETCH(QColor, color);
    QFETCH(qreal, amount);
    QFETCH(QColor, expected);
    const QColor got = mix(color, amount);
    QVERIFY2(sameColor(got, expected), qPrintable(hex(got) + u" != "_s + hex(expected)));
}

void TestThemeRules::lerpTokenSets()
{
    const auto& light = OrvaneShellTokens::lightSet();
    const auto& dark = OrvaneShellTokens::darkSet();
    // Interpolate hands back a new object without an owner, so each result goes straight into a
    // unique_ptr and is freed even when a later check leaves the function early.
    std::unique_ptr<OrvaneShellTokens> start(OrvaneShellTokens::interpolate(light, dark, 0));
    std::unique_ptr<OrvaneShellTokens> end(OrvaneShellTokens::interpolate(light, dark, 1));
    std::unique_ptr<OrvaneShellTokens> half(OrvaneShellTokens::interpolate(light, dark, 0.5));
// The macro is applied to each name in the token list, so a token added to that list is checked at
// both ends without editing this test. The ends must match exactly: t = 0 and t = 1 may not bring
// in rounding.
#define CHECK_ENDS(name)               \
    QCOMPARE(start->name, light.name); \
    QCOMPARE(end->name, dark.name);
    ORVANE_SHELL_TOKENS(CHECK_ENDS)
#undef CHECK_ENDS
    // canvasStart 0xFFF1F0F6 → 0xFF0A0D15, halfway per channel; alpha interpolates as well
    // (controlBorder: 0xFFD8DFEA → 0x1AFFFFFF).
    QVERIFY(sameColor(half->canvasStart, argb(0xFF7E7F86)));
    // The alpha bytes are 0xFF and 0x1A, 255 and 26, whose middle 140.5 becomes 0x8D. Red goes
    // from 216 to 255, with its middle 235.5 stored as 0xEC.
    QVERIFY(sameColor(half->controlBorder, argb(0x8DECEFF5)));
}

void TestThemeRules::lerpWithOtherObjectYieldsSameSet()
{
    // The cast is there because lerp is called on a mutable object while the shared sets are
    // handed out const. Nothing is written through it.
    auto& light = const_cast<OrvaneShellTokens&>(OrvaneShellTokens::lightSet());
    QObject unrelated;
    QObject* self = &light;
    // With an unrelated object or null as the target, lerp returns the very object it was called
    // on. That result must not be put in a unique_ptr, which would delete the shared light set.
    QCOMPARE(light.lerp(&unrelated, 0.5), self);
    QCOMPARE(light.lerp(nullptr, 0.5), self);
    // A matching target yields a separate object that the caller has to free, unlike the two calls
    // above. Code using lerp must therefore compare the result with the source before deleting it.
    std::unique_ptr<QObject> blended(light.lerp(const_cast<OrvaneShellTokens*>(&OrvaneShellTokens::darkSet()), 1));
    auto* tokens = qobject_cast<OrvaneShellTokens*>(blended.get());
    QVERIFY(tokens);
    QVERIFY(tokens != self);
    QCOMPARE(tokens->textPrimary, OrvaneShellTokens::darkSet().textPrimary);
}

void TestThemeRules::lerpKeepsChannelsInRange()
{
    // Overshooting curves run t past 1; channels stop at their limits instead of wrapping.
    const QColor got = lerpColor(argb(0xFFF1F0F6), argb(0x000A0D15), 1.6);
    QCOMPARE(got.alpha(), 0);
    QCOMPARE(got.red(), 0);
    const QColor up = lerpColor(argb(0x000A0D15), argb(0xFFF1F0F6), 1.6);
    QCOMPARE(up.alpha(), 255);
    QCOMPARE(up.red(), 255);
}

void TestThemeRules::sidebarGeometry_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QList<qreal>>("expected"); // mark, font, header, leading, gap
    // The rows fit a mark of 0.12 × width held between 28 and 32: 220 gives 26.4 and is raised to
    // 28, 250 gives 30, and 280 gives 33.6 and is cut to 32. In every row the header is the mark
    // plus 2.
    QTest::newRow("docked 220") << 220.0 << QList<qreal> { 28, 18, 30, 8, 8 };
    QTest::newRow("narrow cap 280") << 280.0 << QList<qreal> { 32, 21, 34, 8, 8 };
    QTest::newRow("between 250") << 250.0 << QList<qreal> { 30, 19.5, 32, 8, 8 };
    // Widths far outside the real range must land on the same limits as the nearest ordinary
    // width, so a window that is still being laid out at width 0 gets a usable header.
    QTest::newRow("tiny 0") << 0.0 << QList<qreal> { 28, 18, 30, 8, 8 };
    QTest::newRow("huge 2000") << 2000.0 << QList<qreal> { 32, 21, 34, 8, 8 };
}

void TestThemeRules::sidebarGeometry()
{
    QFETCH(qreal, width);
    QFETCH(QList<qreal>, expected);
    const auto g = OrvaneSidebarGeometry::forWidth(width);
    QCOMPARE(g.markSize, expected[0]);
    QCOMPARE(g.brandFontSize, expected[1]);
    QCOMPARE(g.headerHeight, expected[2]);
    QCOMPARE(g.leadingInset, expected[3]);
    QCOMPARE(g.markTitleGap, expected[4]);
    // These two insets do not depend on the width, so they are checked on every row instead of
    // having a column.
    QCOMPARE(g.contentRailInset, 21.0);
    QCOMPARE(g.topInset, 84.0);
}

void TestThemeRules::desktopInsets()
{
    QCOMPARE(orvaneDesktopContentRailInset(), 21.0);
    QCOMPARE(orvaneDesktopHeaderTextInset(), 65.0);
    QCOMPARE(orvaneDesktopPageHeaderInset(), 49.0);
}

// Expected look of one button. Rows fill it by position, so the order of the fields matters;
// leaving out the last four means no shadow is expected.
struct SurfaceCase {
    QColor background;
    QColor border;
    bool shadow = false;
    QColor shadowColor;
    qreal offsetY = 0;
    qreal blur = 0;
};
// The test table stores values by their meta type. The macro has to stand at global scope, which
// is why the library's types are written with their namespace.
Q_DECLARE_METATYPE(SurfaceCase)
Q_DECLARE_METATYPE(orvane::ButtonVariant)
Q_DECLARE_METATYPE(orvane::ButtonStates)

void TestThemeRules::buttonSurface_data()
{
    QTest::addColumn<ButtonVariant>("variant");
    QTest::addColumn<ButtonStates>("states");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<SurfaceCase>("expected");

    const QColor accentL = argb(0xFF556177);
    const QColor accentD = argb(0xFF3C445A);
    const QColor idleShadow = argb(0x240A1020); // 0x0A1020 at alpha 0.14
    const QColor pressedShadow = argb(0x140A1020); // at alpha 0.08
    const ButtonStates rest;
    // The flags are positional: hovered, focused, pressed, disabled. Swapping two of them would
    // still compile and quietly test another state.
    const ButtonStates hovered { true, false, false, false };
    const ButtonStates focused { false, true, false, false };
    const ButtonStates pressedOnly { false, false, true, false };
    const ButtonStates pressedHovered { true, false, true, false };
    const ButtonStates disabled { false, false, false, true };
    const ButtonStates disabledBusy { true, true, true, true };

    // At rest the border is the accent mixed 0.12 toward white in light mode and 0.18 in dark
    // mode. In the other states the share drops to 0.10 and 0.14: light red 85 + 0.10 × 170 = 102,
    // or 0x66.
    QTest::newRow("filled light at rest") << ButtonVariant::Filled << rest << false
                                          << SurfaceCase { accentL, argb(0xFF697487), true, idleShadow, 3, 8 };
    QTest::newRow("filled light hovered") << ButtonVariant::Filled << hovered << false
                                          << SurfaceCase { argb(0xFF5F6A7F), argb(0xFF667185), true, idleShadow, 3, 8 };
    QTest::newRow("filled light focused") << ButtonVariant::Filled << focused << false
                                          << SurfaceCase { argb(0xFF5F6A7F), argb(0xFF667185), true, idleShadow, 3, 8 };
    // Pressed beats hovered: the fill is the plain accent at alpha 0.86 (0xDB) instead of the
    // lightened hover colour, and the shadow becomes fainter, nearer and tighter.
    QTest::newRow("filled pressed and hovered") << ButtonVariant::Filled << pressedHovered << false
                                                << SurfaceCase { argb(0xDB556177), argb(0xFF667185), true, pressedShadow, 1, 4 };
    QTest::newRow("filled disabled light") << ButtonVariant::Filled << disabled << false
                                           << SurfaceCase { argb(0x7A556177), argb(0xFF667185), false, {}, 0, 0 };
    // Disabled beats all other states together, giving the same look as the row before it: the
    // accent at alpha 0.48 (0x7A) and no shadow.
    QTest::newRow("filled disabled while hovered and pressed") << ButtonVariant::Filled << disabledBusy << false
                                                               << SurfaceCase { argb(0x7A556177), argb(0xFF667185), false, {}, 0, 0 };
    QTest::newRow("filled disabled dark") << ButtonVariant::Filled << disabled << true
                                          << SurfaceCase { argb(0x7A3C445A), argb(0xFF575E71), false, {}, 0, 0 };
    QTest::newRow("filled dark at rest") << ButtonVariant::Filled << rest << true
                                         << SurfaceCase { accentD, argb(0xFF5F6678), true, idleShadow, 3, 8 };
    QTest::newRow("filled dark pressed") << ButtonVariant::Filled << pressedOnly << true
                                         << SurfaceCase { argb(0xDB3C445A), argb(0xFF575E71), true, pressedShadow, 1, 4 };

    QTest::newRow("outlined light at rest") << ButtonVariant::Outlined << rest << false
                                            << SurfaceCase { argb(0xFFF8FAFD), argb(0xFFD8DFEA) };
    QTest::newRow("outlined light disabled keeps idle look") << ButtonVariant::Outlined << disabled << false
                                                             << SurfaceCase { argb(0xFFF8FAFD), argb(0xFFD8DFEA) };
    QTest::newRow("outlined light pressed") << ButtonVariant::Outlined << pressedOnly << false
                                            << SurfaceCase { argb(0xFFF2F5F9), argb(0xFFD8DFEA) };
    QTest::newRow("outlined dark at rest") << ButtonVariant::Outlined << rest << true
                                           << SurfaceCase { argb(0x181F2533), argb(0x1FFFFFFF) };
    QTest::newRow("outlined dark focused") << ButtonVariant::Outlined << focused << true
                                           << SurfaceCase { argb(0xFF212734), argb(0x2EFFFFFF) };
    // Hover and focus brighten the border, but a press on its own changes just the fill. Compare
    // the focused row, where the border alpha rises from 0x1F to 0x2E.
    QTest::newRow("outlined dark pressed keeps idle border") << ButtonVariant::Outlined << pressedOnly << true
                                                             << SurfaceCase { argb(0xFF212734), argb(0x1FFFFFFF) };

    // The resting fill is invisible but keeps the hue of the hover fill, so only alpha changes
    // between them, from 0x00 to 0x0F. The fill check compares hue even at alpha 0, so transparent
    // black would fail here.
    QTest::newRow("text light at rest draws nothing") << ButtonVariant::Text << rest << false
                                                      << SurfaceCase { argb(0x00243047), argb(0x00000000) };
    QTest::newRow("text dark at rest draws nothing") << ButtonVariant::Text << rest << true
                                                     << SurfaceCase { argb(0x00FFFFFF), argb(0x00000000) };
    QTest::newRow("text light hovered") << ButtonVariant::Text << hovered << false
                                        << SurfaceCase { argb(0x0F243047), argb(0x00000000) };
    QTest::newRow("text light pressed") << ButtonVariant::Text << pressedHovered << false
                                        << SurfaceCase { argb(0x1A243047), argb(0x00000000) };
    QTest::newRow("text dark pressed") << ButtonVariant::Text << pressedOnly << true
                                       << SurfaceCase { argb(0x1FFFFFFF), argb(0x00000000) };

    QTest::newRow("icon dark at rest") << ButtonVariant::Icon << rest << true
                                       << SurfaceCase { argb(0xFF1E2430), argb(0x1AFFFFFF) };
    QTest::newRow("icon dark hovered") << ButtonVariant::Icon << hovered << true
                                       << SurfaceCase { argb(0xFF222935), argb(0x29FFFFFF) };
    // The press uses the hover fill 0xFF222935 with the resting border alpha 0x1A, the same split
    // between fill and border as in dark outlined buttons.
    QTest::newRow("icon dark pressed keeps idle border") << ButtonVariant::Icon << pressedOnly << true
                                                         << SurfaceCase { argb(0xFF222935), argb(0x1AFFFFFF) };
    QTest::newRow("icon light at rest") << ButtonVariant::Icon << rest << false
                                        << SurfaceCase { argb(0xFFF7F9FC), argb(0xFFD8DFEA) };
    QTest::newRow("icon light disabled keeps idle look") << ButtonVariant::Icon << disabled << false
                                                         << SurfaceCase { argb(0xFFF7F9FC), argb(0xFFD8DFEA) };
}

void TestThemeRules::buttonSurface()
{
    QFETCH(ButtonVariant, variant);
    QFETCH(ButtonStates, states);
    QFETCH(bool, dark);
    QFETCH(SurfaceCase, expected);
    const auto& tokens = dark ? OrvaneShellTokens::darkSet() : OrvaneShellTokens::lightSet();
    // The qualifier is required: inside this class the bare name finds the test slot, not the
    // library function. The dark flag and the token set are separate arguments and must describe
    // the same mode.
    const ButtonSurface s = orvane::buttonSurface(variant, states, dark, tokens);
    QVERIFY2(sameColor(s.background, expected.background),
        qPrintable(u"background "_s + hex(s.background) + u" != "_s + hex(expected.background)));
    // A fully transparent border is the same whatever its hue.
    if (expected.border.alpha() == 0)
        QCOMPARE(s.border.alpha(), 0);
    else
        QVERIFY2(sameColor(s.border, expected.border),
            qPrintable(u"border "_s + hex(s.border) + u" != "_s + hex(expected.border)));
    QCOMPARE(s.hasShadow, expected.shadow);
    // Shadow colour, offset and blur are compared only where a shadow is expected, so a surface
    // without one may leave them at any value.
    if (expected.shadow) {
        QVERIFY2(sameColor(s.shadowColor, expected.shadowColor),
            qPrintable(u"shadow "_s + hex(s.shadowColor) + u" != "_s + hex(expected.shadowColor)));
        QCOMPARE(s.shadowOffset, QPointF(0, expected.offsetY));
        QCOMPARE(s.shadowBlur, expected.blur);
    }
}

void TestThemeRules::buttonForegroundAndOverlay()
{
    const auto& light = OrvaneShellTokens::lightSet();
    const auto& dark = OrvaneShellTokens::darkSet();
    // Disabled buttons of every kind share the grey of their mode.
    for (auto v : { ButtonVariant::Filled, ButtonVariant::Outlined, ButtonVariant::Text, ButtonVariant::Icon }) {
        // The second argument is disabled and the third is dark mode. The literals show that the
        // grey follows the mode and not the variant.
        QCOMPARE(buttonForeground(v, true, false, light), argb(0xFF8D95A6));
        QCOMPARE(buttonForeground(v, true, true, dark), argb(0xFF7F8695));
    }
    QCOMPARE(buttonForeground(ButtonVariant::Filled, false, false, light), argb(0xFFFFFFFF));
    QCOMPARE(buttonForeground(ButtonVariant::Text, false, false, light), argb(0xFF243047));
    QCOMPARE(buttonForeground(ButtonVariant::Text, false, true, dark), dark.textPrimary);
    QCOMPARE(buttonForeground(ButtonVariant::Outlined, false, false, light), light.textPrimary);
    // Pressed is tested before hovered.
    QCOMPARE(buttonOverlay(ButtonVariant::Filled, true, true), argb(0x12FFFFFF));
    // With the pressed flag off, the same hovered filled button drops from alpha 0x12 to 0x08.
    // Filled buttons are overlaid with white, outlined and icon buttons with black.
    QCOMPARE(buttonOverlay(ButtonVariant::Filled, false, true), argb(0x08FFFFFF));
    QCOMPARE(buttonOverlay(ButtonVariant::Outlined, true, true), argb(0x08000000));
    QCOMPARE(buttonOverlay(ButtonVariant::Icon, true, false), argb(0x06000000));
    QCOMPARE(buttonOverlay(ButtonVariant::Text, false, false).alpha(), 0);
    QCOMPARE(buttonMetrics(ButtonVariant::Icon).minimumWidth, 38.0);
    QCOMPARE(buttonMetrics(ButtonVariant::Filled).minimumHeight, 40.0);
    QVERIFY(parseButtonVariant(u"outlined") == ButtonVariant::Outlined);
    // Names are matched with case: the lower-case spelling parses and the capitalised one gives no
    // value instead of a default variant.
    QVERIFY(parseButtonVariant(u"Filled") == std::nullopt);
}

void TestThemeRules::textStyles()
{
    const auto title = textStyleNamed(u"titleLarge");
    QVERIFY(title);
    QCOMPARE(title->pixelSize, 17.0);
    QCOMPARE(title->weight, 600);
    // Styles the shell does not replace keep the platform's sizes; unknown names are refused.
    QVERIFY(textStyleNamed(u"titleSmall"));
    QVERIFY(!textStyleNamed(u"heading"));
}

// The class with Q_OBJECT is declared in this source file, so the generated moc code is included
// after it; without that line the program would not link.
QTEST_MAIN(TestThemeRules)
#include "tst_theme_rules.moc"
