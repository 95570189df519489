// What a usage card shows for a bucket: the counts, the bar and the reset line, in English and
// Chinese.
#include "account/domain/usage.h"
#include "account_models.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

using namespace orvane;
using namespace Qt::StringLiterals;

// Feeds buckets straight into UsageModel::card and compares the map it returns, so neither a
// server nor a window is needed.
class TestUsageCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsAndBar_data()
    {
        QTest::addColumn<qint64>("used");
        QTest::addColumn<std::optional<qint64>>("limit");
        QTest::addColumn<QString>("usedText");
        QTest::addColumn<QString>("limitText");
        QTest::addColumn<bool>("hasBar");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("nearLimit");
        QTest::newRow("empty") << qint64(0) << std::optional<qint64>(1000) << u"0"_s << u" / 1,000 tokens"_s << true << 0.0 << false;
        // The warning starts above 90 %, not at it: 900 of 1,000 is 0.9 and stays calm, 901 gives
        // 0.901 and warns.
        QTest::newRow("at 90 %") << qint64(900) << std::optional<qint64>(1000) << u"900"_s << u" / 1,000 tokens"_s << true << 0.9 << false;
        QTest::newRow("above 90 %") << qint64(901) << std::optional<qint64>(1000) << u"901"_s << u" / 1,000 tokens"_s << true << 0.901 << true;
        // 1,500 of 1,000 would be 1.5; the bar stops at 1.0 while the text still shows the true
        // count.
        QTest::newRow("over the limit") << qint64(1500) << std::optional<qint64>(1000) << u"1,500"_s << u" / 1,000 tokens"_s << true << 1.0 << true;
        // With a limit of 0 there is no share to work out, so the bar is hidden and the fraction
        // stays 0, although the limit is still written out.
        QTest::newRow("limit of 0") << qint64(5) << std::optional<qint64>(0) << u"5"_s << u" / 0 tokens"_s << false << 0.0 << false;
        // Without a limit the text is the bare unit, with no slash and no leading blank.
        QTest::newRow("no limit") << qint64(1234567) << std::optional<qint64>() << u"1,234,567"_s << u"tokens"_s << false << 0.0 << false;
    }
    void countsAndBar()
    {
        QFETCH(qint64, used);
        QFETCH(std::optional<qint64>, limit);
        QFETCH(QString, usedText);
        QFETCH(QString, limitText);
        QFETCH(bool, hasBar);
        QFETCH(double, fraction);
        QFETCH(bool, nearLimit);
        UsageBucket bucket;
        bucket.used = used;
        bucket.limit = limit;
        const QVariantMap card = UsageModel::card(bucket, QDateTime::currentDateTime());
        QCOMPARE(card.value(u"usedText"_s).toString(), usedText);
        QCOMPARE(card.value(u"limitText"_s).toString(), limitText);
        QCOMPARE(card.value(u"hasBar"_s).toBool(), hasBar);
        // Both sides are raised by 1 because qFuzzyCompare compares relative to the smaller value
        // and is of no use when one of them is 0, as in the "empty" row.
        QVERIFY(qFuzzyCompare(1.0 + card.value(u"fraction"_s).toDouble(), 1.0 + fraction));
        QCOMPARE(card.value(u"nearLimit"_s).toBool(), nearLimit);
    }

    void tokenCounts_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << u"0"_s;
        QTest::newRow("999") << qint64(999) << u"999"_s;
        QTest::newRow("1000") << qint64(1000) << u"1,000"_s;
        QTest::newRow("1234567") << qint64(1234567) << u"1,234,567"_s;
        // The minus sign is not counted as a digit when the groups of three are formed.
        QTest::newRow("negative") << qint64(-1234) << u"-1,234"_s;
    }
    void tokenCounts()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(formatTokenCount(count), text);
    }

    void resetLines_data()
    {
        QTest::addColumn<std::optional<QString>>("resetAt");
        QTest::addColumn<qint64>("aheadSeconds"); // used when resetAt is "+"
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        const auto ahead = std::optional<QString>(u"+"_s);
        QTest::newRow("none") << std::optional<QString>() << qint64(0) << u"Unlimited"_s << u"无限制"_s;
        // A reset time that can't be parsed is shown as it came, inside the usual sentence, and
        // not dropped.
        QTest::newRow("unreadable") << std::optional<QString>(u"soon"_s) << qint64(0) << u"Resets at soon"_s << u"将于 soon 重置"_s;
        QTest::newRow("passed") << ahead << qint64(-60) << u"Already reset"_s << u"已重置"_s;
        // 90,600 seconds are 1 day, 1 hour and 10 minutes. From a day upwards the line shows days
        // and hours, so the 10 minutes disappear.
        QTest::newRow("25 h 10 min") << ahead << qint64(25 * 3600 + 600) << u"Resets in 1d 1h"_s << u"1 天 1 小时后重置"_s;
        // 3,570 seconds are 59.5 minutes: the rest is cut off, not rounded up to an hour, and
        // below an hour no hours are shown.
        QTest::newRow("59 min") << ahead << qint64(59 * 60 + 30) << u"Resets in 59m"_s << u"59 分钟后重置"_s;
        QTest::newRow("2 h 5 min") << ahead << qint64(2 * 3600 + 5 * 60 + 20) << u"Resets in 2h 5m"_s << u"2 小时 5 分钟后重置"_s;
        // The 20 seconds over are dropped and the hours are written even when they are 0. One day
        // is already enough for the form with days.
        QTest::newRow("exactly a day") << ahead << qint64(24 * 3600 + 20) << u"Resets in 1d 0h"_s << u"1 天 0 小时后重置"_s;
    }
    void resetLines()
    {
        QFETCH(std::optional<QString>, resetAt);
        QFETCH(qint64, aheadSeconds);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        UsageBucket bucket;
        // The "+" is a marker of this table: such rows get a time counted from now, because a
        // fixed date would pass some day. Other values go in unchanged.
        bucket.resetAt = resetAt == std::optional<QString>(u"+"_s)
            ? std::optional<QString>(now.addSecs(aheadSeconds).toString(Qt::ISODate))
            : resetAt;
        // The reset time is written to the second; "now" keeps its milliseconds.
        const QDateTime at = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), Qt::UTC);
        QCOMPARE(UsageModel::card(bucket, at).value(u"resetText"_s).toString(), english);

        QTranslator translator;
        // Loaded from the resources built into the test; a missing file stops the test here,
        // before Chinese text is compared.
        QVERIFY(translator.load(u":/i18n/account_zh.qm"_s));
        QCoreApplication::installTranslator(&translator);
        // The same bucket and time give the other language, so the card has to look up its texts
        // on each call. The result is kept and compared after the translator is removed.
        const QString translated = UsageModel::card(bucket, at).value(u"resetText"_s).toString();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(translated, chinese);
    }
};

// Cards are plain data, so an application object without a GUI is enough; the translator does need
// that object.
QTEST_GUILESS_MAIN(TestUsageCards)
#include "tst_usage_cards.moc"
