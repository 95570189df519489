/*
 * Checks three small helpers as tables of input and expected output: the class name for a window
 * width, the test for a short window, and the text shown for a timestamp. The _data methods fill
 * the rows and Qt Test runs the method of the same name once for each row. The timestamp rows hold
 * only in the time zone that initTestCase sets before the first of them runs.
 */
#include "core/format/format_timestamp.h"
#include "core/layout/window_size_class.h"

#include <QTest>

#include <ctime>

using namespace orvane;
using namespace Qt::StringLiterals;

class TestCommonPieces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A zone with daylight saving time, so that the conversion to local time shows.
        qputenv("TZ", "America/New_York");
        // Changing the environment variable is not enough: tzset makes the C library take up the
        // new zone.
        tzset();
    }

    void windowSizeClass_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("sizeClass");
        QTest::newRow("0") << 0.0 << u"compact"_s;
        // Widths are fractional, so the rows sit close to both sides of a limit: 599.5 is still
        // compact and 600 is already medium.
        QTest::newRow("599.5") << 599.5 << u"compact"_s;
        QTest::newRow("600") << 600.0 << u"medium"_s;
        QTest::newRow("839") << 839.0 << u"medium"_s;
        QTest::newRow("840") << 840.0 << u"expanded"_s;
        QTest::newRow("1199.9") << 1199.9 << u"expanded"_s;
        QTest::newRow("1200") << 1200.0 << u"large"_s;
        QTest::newRow("3840") << 3840.0 << u"large"_s;
    }
    void windowSizeClass()
    {
        QFETCH(double, width);
        QFETCH(QString, sizeClass);
        QCOMPARE(windowSizeClassName(windowSizeClassFor(width)), sizeClass);
    }

    void shortHeight()
    {
        QVERIFY(isShortHeight(599));
        QVERIFY(!isShortHeight(600));
    }

    void formatTimestamp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("a word") << u"yesterday"_s << u"yesterday"_s;
        // New York is five hours behind UTC in winter, so 19:07 becomes 14:07; the summer row is
        // four hours behind, so 12:00 becomes 08:00.
        QTest::newRow("UTC in winter") << u"2026-03-05T19:07:00Z"_s << u"2026-03-05 14:07"_s;
        QTest::newRow("UTC in summer") << u"2026-07-01T12:00:00Z"_s << u"2026-07-01 08:00"_s;
        QTest::newRow("UTC, milliseconds") << u"2026-03-05T19:07:59.999Z"_s << u"2026-03-05 14:07"_s;
        // 08:30 at +08:00 is 00:30 UTC, which is 19:30 of the day before in New York.
        QTest::newRow("offset crosses the date") << u"2026-03-06T08:30:00+08:00"_s << u"2026-03-05 19:30"_s;
        QTest::newRow("no offset is local") << u"2026-03-05T14:07:00"_s << u"2026-03-05 14:07"_s;
        QTest::newRow("space instead of T") << u"2026-03-05 19:07:00Z"_s << u"2026-03-05 14:07"_s;
        // Text that does not parse as a date and time comes back unchanged.
        QTest::newRow("month 13") << u"2026-13-05T19:07:00Z"_s << u"2026-13-05T19:07:00Z"_s;
        QTest::newRow("time only") << u"19:07"_s << u"19:07"_s;
    }
    void formatTimestamp()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(orvane::formatTimestamp(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestCommonPieces)
#include "tst_common_pieces.moc"
