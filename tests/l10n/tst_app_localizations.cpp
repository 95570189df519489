/*
 * Checks the mapping of old language codes to current ones, and the English and Chinese text
 * tables. The table-driven slots take their rows from the matching _data functions: Qt Test runs
 * the slot once per row, and QFETCH reads each column by its name. Locales are asked through
 * isSupported first and then loaded, so the two answers must agree. Texts are compared as whole
 * strings, so a change of wording has to be made here too.
 */
#include "l10n/app_localizations.h"
#include "l10n/language_code.h"

#include <QTest>

#include <stdexcept>

using namespace orvane;
using namespace Qt::StringLiterals;

class TestAppLocalizations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void canonicalCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("in") << u"in"_s << u"id"_s;
        QTest::newRow("iw") << u"iw"_s << u"he"_s;
        QTest::newRow("ji") << u"ji"_s << u"yi"_s;
        QTest::newRow("jw") << u"jw"_s << u"jv"_s;
        QTest::newRow("mo") << u"mo"_s << u"ro"_s;
        QTest::newRow("three letters") << u"kzj"_s << u"dtp"_s;
        QTest::newRow("last of the table") << u"yuu"_s << u"yug"_s;
        // A code with no replacement comes back as it is.
        QTest::newRow("current code unchanged") << u"zh"_s << u"zh"_s;
        // The lookup ignores case and answers in lower case: "IW" gives "he".
        QTest::newRow("upper case") << u"IW"_s << u"he"_s;
    }
    void canonicalCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, canonical);
        QCOMPARE(canonicalLanguageCode(code), canonical);
    }

    // Pins the size of the whole table, since the sample rows above would not notice a lost pair.
    void allPairsKnown() { QCOMPARE(deprecatedLanguageCodeCount(), 78); }

    void supportedLocales_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << true << false;
        QTest::newRow("zh_TW") << QLocale(QLocale::Chinese, QLocale::Taiwan) << true << true;
        // Script and region don't matter here: this locale and zh_TW both load the Chinese texts.
        QTest::newRow("zh_Hans_CN") << QLocale(u"zh_Hans_CN"_s) << true << true;
        QTest::newRow("fr") << QLocale(QLocale::French) << false << false;
        QTest::newRow("he") << QLocale(QLocale::Hebrew) << false << false;
    }
    void supportedLocales()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, supported);
        QFETCH(bool, chinese);
        QCOMPARE(AppLocalizations::isSupported(locale), supported);
        if (supported) {
            QCOMPARE(AppLocalizations::load(locale).isChinese(), chinese);
        } else {
            try {
                (void)AppLocalizations::load(locale);
                // Reached when load returns without throwing. QFAIL records the failure and leaves
                // the slot.
                QFAIL("an unsupported locale loaded");
            } catch (const std::invalid_argument& e) {
                // Compares the start of the message up to the opening quote, so the way the locale
                // is written after it stays free.
                QVERIFY(QString::fromUtf8(e.what()).startsWith(
                    u"AppLocalizations.delegate failed to load unsupported locale \""_s));
            }
        }
    }

    void namedEntries()
    {
        const auto& en = AppLocalizations::english();
        const auto& zh = AppLocalizations::chinese();
        QCOMPARE(en.chatScheduledTaskFiredOk(u"water"_s), u"Reminder fired: water"_s);
        QCOMPARE(zh.chatScheduledTaskFiredOk(u"water"_s), u"提醒已触发：water"_s);
        QCOMPARE(en.chatScheduledTaskFiredError(u"d"_s, u"500"_s), u"Reminder failed: d (500)"_s);
        // The Chinese text has full-width brackets and a full-width colon, which are different
        // characters from the ASCII ones in the English entry.
        QCOMPARE(zh.chatScheduledTaskFiredError(u"d"_s, u"500"_s), u"提醒执行失败：d（500）"_s);
        QCOMPARE(en.chatToolCallLabel(u"bash"_s), u"Tool: bash"_s);
        QCOMPARE(zh.chatToolCallLabel(u"bash"_s), u"工具：bash"_s);
        QCOMPARE(en.chatSystemError(u"x"_s), u"Error: x"_s);
        QCOMPARE(zh.chatSystemError(u"x"_s), u"错误：x"_s);
        QCOMPARE(zh.chatSystemPermissionResolvedElsewhere(), u"权限已在其他设备上解决"_s);
        QCOMPARE(en.chatSystemConnectionLostMessage(), u"Error: connection lost while waiting for a reply."_s);
        QCOMPARE(zh.chatSystemConnectionLostMessage(), u"错误：等待回复时连接断开。"_s);
        QCOMPARE(zh.chatSystemConnectionLost(), u"连接中断，请重试。"_s);
        QCOMPARE(en.messageBubbleSystem(), u"System"_s);
        QCOMPARE(zh.messageBubbleSystem(), u"系统"_s);
        // An argument that looks like a placeholder is inserted as it is.
        QCOMPARE(en.chatScheduledTaskFiredError(u"%2"_s, u"s"_s), u"Reminder failed: %2 (s)"_s);
    }
};

QTEST_GUILESS_MAIN(TestAppLocalizations)
#include "tst_app_localizations.moc"
