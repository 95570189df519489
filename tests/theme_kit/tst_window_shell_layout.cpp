/*
 * Tests the pure layout arithmetic of the window shell: inputs go in as a plain struct, compute
 * returns every derived measure, and small predicates decide what is shown while the sidebar
 * slides. No window is created and nothing is shared between slots. The widths used fall on both
 * sides of the change from a narrow window, where the sidebar slides in, to a wide one, where it
 * is docked.
 */
#include "window_shell_layout.h"

#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

// Tables cover rules that change with one input at a time; the two plain slots check combined
// insets and the exact slide thresholds.
class TestWindowShellLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sidebarWidth_data();
    void sidebarWidth();
    void headerBand_data();
    void headerBand();
    void insetsFollowTheWindowKind();
    void slidePredicates();
    void headerRowVisibility_data();
    void headerRowVisibility();
};

void TestWindowShellLayout::sidebarWidth_data()
{
    QTest::addColumn<qreal>("window");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<qreal>("sidebar");
    QTest::addColumn<qreal>("markSize");
    // A narrow window gives the sidebar 0.86 of its width up to 280: 500 × 0.86 = 430 is cut to
    // 280, while 300 × 0.86 = 258 stays. The mark follows the sidebar, not the window: 258 × 0.12
    // = 30.96.
    QTest::newRow("500 wide: 430 capped at 280") << 500.0 << true << 280.0 << 32.0;
    QTest::newRow("300 wide: 0.86 of it") << 300.0 << true << 258.0 << 30.96;
    QTest::newRow("599 is still narrow") << 599.0 << true << 280.0 << 32.0;
    QTest::newRow("600 docks at 220") << 600.0 << false << 220.0 << 28.0;
    QTest::newRow("1280") << 1280.0 << false << 220.0 << 28.0;
}

void TestWindowShellLayout::sidebarWidth()
{
    QFETCH(qreal, window);
    QFETCH(bool, narrow);
    QFETCH(qreal, sidebar);
    QFETCH(qreal, markSize);
    // Only the width is named, so the remaining inputs keep their defaults and cannot affect the
    // result.
    const auto layout = WindowShellLayout::compute({ .windowWidth = window });
    QCOMPARE(layout.narrow, narrow);
    QCOMPARE(layout.sidebarWidth, sidebar);
    QCOMPARE(layout.geometry.markSize, markSize);
    QCOMPARE(layout.frameRadius, narrow ? 0.0 : 16.0);
}

void TestWindowShellLayout::headerBand_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("leading");
    QTest::addColumn<bool>("trailing");
    QTest::addColumn<qreal>("band");
    QTest::addColumn<qreal>("headerLeft");
    QTest::newRow("nothing") << QString() << false << false << 0.0 << 0.0;
    // The title is judged after trimming. A title of blanks must reserve no band, or the page
    // would start 82 lower beneath an empty header.
    QTest::newRow("blank title counts as none") << u"  \t "_s << false << false << 0.0 << 0.0;
    QTest::newRow("title only") << u" Account "_s << false << false << 82.0 << 0.0;
    QTest::newRow("leading action only") << QString() << true << false << 82.0 << 21.0;
    QTest::newRow("trailing action only") << QString() << false << true << 82.0 << 0.0;
    QTest::newRow("title and back arrow") << u"Admin"_s << true << false << 82.0 << 21.0;
}

void TestWindowShellLayout::headerBand()
{
    QFETCH(QString, title);
    QFETCH(bool, leading);
    QFETCH(bool, trailing);
    QFETCH(qreal, band);
    QFETCH(qreal, headerLeft);
    WindowShellInputs in;
    in.windowWidth = 1280;
    in.title = title;
    in.hasLeadingActions = leading;
    in.hasTrailingActions = trailing;
    const auto layout = WindowShellLayout::compute(in);
    QCOMPARE(layout.headerBandHeight, band);
    QCOMPARE(layout.headerLeftInset, headerLeft);
    // The extra 12 belongs to wide windows, which is why the width is fixed at 1280: the top inset
    // is 94 with a band and 12 without. A narrow window has the band alone.
    QCOMPARE(layout.bodyInsets.top(), 12 + band);
}

void TestWindowShellLayout::insetsFollowTheWindowKind()
{
    WindowShellInputs in;
    in.title = u"Conversations"_s;
    in.hasLeadingActions = true;
    in.topSafeInset = 20;
    in.bottomSafeInset = 10;

    in.windowWidth = 1024;
    const auto wide = WindowShellLayout::compute(in);
    QCOMPARE(wide.bodyInsets, QMarginsF(18, 12 + 82, 18, 18));
    // The docked sidebar starts below the header band whatever the safe area.
    QCOMPARE(wide.sidebarPadding, QMarginsF(18, 84, 0, 8));

    // The same inputs are used again with just the width changed, so each difference comes from
    // the window kind. Here the safe insets do reach the sidebar: 8 + 20 = 28 at the top and 8 +
    // 10 = 18 at the bottom.
    in.windowWidth = 480;
    const auto narrow = WindowShellLayout::compute(in);
    QCOMPARE(narrow.bodyInsets, QMarginsF(0, 82, 0, 0));
    QCOMPARE(narrow.sidebarPadding, QMarginsF(8, 28, 0, 18));
}

void TestWindowShellLayout::slidePredicates()
{
    QVERIFY(!sidebarPanelBuilt(true, 0.0));
    QVERIFY(!sidebarPanelBuilt(true, 0.001));
    // The lower bound is exclusive: at 0.001 the panel still counts as gone, which absorbs the
    // tiny remainder an animation may leave.
    QVERIFY(sidebarPanelBuilt(true, 0.0011));
    QVERIFY(!sidebarPanelBuilt(false, 1.0));

    QVERIFY(!sidebarAcceptsInput(0.5));
    QVERIFY(!sidebarAcceptsInput(0.9989));
    // The upper bound is inclusive. Between the two bounds the panel exists but takes no input,
    // while the dismiss region already works.
    QVERIFY(sidebarAcceptsInput(0.999));
    QVERIFY(sidebarAcceptsInput(1.0));

    QVERIFY(dismissRegionActive(true, true, 0.5));
    QVERIFY(!dismissRegionActive(true, false, 1.0)); // no callback: nothing to dismiss with
    QVERIFY(!dismissRegionActive(false, true, 1.0));
    QVERIFY(!dismissRegionActive(true, true, 0.001));
}

void TestWindowShellLayout::headerRowVisibility_data()
{
    QTest::addColumn<qreal>("window");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<bool>("sidebar");
    QTest::addColumn<qreal>("t");
    QTest::addColumn<bool>("visible");
    QTest::newRow("wide, sidebar shown") << 1280.0 << true << true << 1.0 << true;
    QTest::newRow("narrow, sidebar shown") << 500.0 << true << true << 1.0 << false;
    QTest::newRow("narrow, sidebar sliding") << 500.0 << true << true << 0.3 << false;
    // The row returns at t = 0.001, the same point at which the panel stops being built, so the
    // two are never both present or both missing.
    QTest::newRow("narrow, sidebar just gone") << 500.0 << true << true << 0.001 << true;
    QTest::newRow("narrow, no sidebar at all") << 500.0 << true << false << 1.0 << true;
    // The title alone still reserves the band, but the row needs an action to show.
    QTest::newRow("no actions: no row") << 1280.0 << false << true << 0.0 << false;
}

void TestWindowShellLayout::headerRowVisibility()
{
    QFETCH(qreal, window);
    QFETCH(bool, actions);
    QFETCH(bool, sidebar);
    QFETCH(qreal, t);
    QFETCH(bool, visible);
    WindowShellInputs in;
    in.windowWidth = window;
    in.title = u"Title"_s;
    in.hasTrailingActions = actions;
    in.hasSidebar = sidebar;
    QCOMPARE(headerRowVisible(WindowShellLayout::compute(in), sidebar, t), visible);
}

// Needs no application object, since the code under test uses neither events nor a display.
QTEST_APPLESS_MAIN(TestWindowShellLayout)
#include "tst_window_shell_layout.moc"
