// The conversation list screen's C++ side: the texts of a row, the screen's state rule, the
// tile model under QAbstractItemModelTester, and the view model's actions against a server on
// loopback.
#include "conversation_list_view_model.h"
#include "session_filter_model.h"
#include "session_row_text.h"
#include "session_tile_model.h"
#include "sessions/application/sessions_controller.h"
#include "sessions_backend.h"
#include "support/await.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <ctime>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

namespace {

// The two times are fixed, so a test that names no time can still expect one: 01:05 UTC is 09:05
// on 3/7 in the zone initTestCase sets. Title, prompt and channel stay optional, because a missing
// text and a blank one are separate cases in the tables below.
SessionSummary summary(const std::optional<QString>& title, const std::optional<QString>& firstPrompt,
    const std::optional<QString>& channel = std::nullopt, bool pinned = false)
{
    SessionSummary row;
    row.sessionId = u"s"_s;
    row.title = title;
    row.firstPrompt = firstPrompt;
    row.channel = channel;
    row.pinned = pinned;
    row.lastSeenAt = u"2026-03-07T01:05:00Z"_s;
    row.createdAt = u"2026-03-01T00:00:00Z"_s;
    return row;
}

/// The Chinese catalogue of the list, installed while it lives.
struct Chinese {
    // installTranslator keeps the pointer and takes no ownership, so the translator has to live as
    // long as it is installed; as a member it does.
    QTranslator translator;
    Chinese()
    {
        QVERIFY(translator.load(u":/i18n/sessions_zh.qm"_s));
        QCoreApplication::installTranslator(&translator);
    }
    // Removing it brings the source texts back and announces a second change of language, which
    // tileModelFollowsTheList counts.
    ~Chinese() { QCoreApplication::removeTranslator(&translator); }
};

/// A backend with a controller and the list's view model over it.
struct Screen {
    // Members are built in this order and destroyed in reverse: the client needs the server's
    // address, the controller the client's API, and the view model the controller. Moving one
    // above what it uses would hand over an object that isn't built yet.
    SessionsBackend backend;
    SessionsClient client { backend.server.baseUrl() };
    SessionsController controller { client.api };
    ConversationListViewModel view { controller };
    // Built before the first load, so it follows the rows from the start, and a row step that
    // breaks the model's contract fails the running test by itself.
    QAbstractItemModelTester tester { view.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest };

    // The row counts in what the view shows: with a filter set, row 1 is the second match and not
    // the second row on the server.
    QString idAt(int row) const
    {
        return view.rows()->index(row, 0).data(SessionListModel::SessionIdRole).toString();
    }
    // Finds the role by the name QML binds to, so the names are tested along with the values. A
    // name the model doesn't have asks for role -1.
    QVariant roleAt(int row, const char* name) const
    {
        const QAbstractItemModel* model = view.rows();
        return model->index(row, 0).data(model->roleNames().key(name, -1));
    }
};

} // namespace

// Each slot ending in _data feeds the slot of the same name, one run per table row. The first
// slots call plain functions on made-up rows; from filterSearchesOlderPages on, each test builds
// its own Screen, so no rows, failure switches or request counts pass from one test to the next.
class TestConversationList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this once, before the other slots. The sign in a POSIX TZ value counts hours west
    // of Greenwich, so the -8 means UTC+8 and 01:05Z is shown as 09:05. The expected times in this
    // class depend on it.
    void initTestCase()
    {
        // Local time eight hours ahead of UTC, without daylight saving.
        qputenv("TZ", "CST-8");
        // The C library may hold on to a zone it has already read; tzset makes it read the
        // variable again.
        tzset();
    }

    // The rows fix the order of choice: the WeChat channel's own name, then the title, then the
    // first prompt, then the placeholder. A text of blanks counts as missing, so a title of two
    // spaces and a newline falls through to the prompt.
    void rowTitle_data()
    {
        QTest::addColumn<SessionSummary>("row");
        QTest::addColumn<QString>("title");
        QTest::newRow("title") << summary(u"Trip plan"_s, u"Plan a trip"_s) << u"Trip plan"_s;
        QTest::newRow("no title: the first prompt") << summary(std::nullopt, u"Plan a trip"_s) << u"Plan a trip"_s;
        QTest::newRow("blank title: the first prompt") << summary(u"  \n"_s, u"Plan a trip"_s) << u"Plan a trip"_s;
        // Each run of whitespace becomes one space and the ends are cut, so the newline and the
        // tab both turn into single spaces.
        QTest::newRow("prompt of several lines on one")
            << summary(std::nullopt, u"  first line\nsecond\tline "_s) << u"first line second line"_s;
        QTest::newRow("neither") << summary(std::nullopt, std::nullopt) << u"(untitled)"_s;
        QTest::newRow("blank prompt") << summary(std::nullopt, u" "_s) << u"(untitled)"_s;
        // The channel wins even over a title that is set. Another channel, such as "web" below,
        // changes nothing.
        QTest::newRow("WeChat channel with a title")
            << summary(u"Trip plan"_s, u"hi"_s, u"wechat"_s) << u"WeChat Channel"_s;
        QTest::newRow("WeChat channel without texts")
            << summary(std::nullopt, std::nullopt, u"wechat"_s) << u"WeChat Channel"_s;
        QTest::newRow("another channel") << summary(u"Trip plan"_s, std::nullopt, u"web"_s) << u"Trip plan"_s;
    }
    void rowTitle()
    {
        QFETCH(SessionSummary, row);
        QFETCH(QString, title);
        QCOMPARE(sessionRowTitle(row), title);
    }

    // The subtitle comes from the first prompt. A carriage return with its newline is one run of
    // whitespace and gives one space, and a missing or blank prompt gives an empty text rather
    // than a placeholder.
    void rowSubtitle()
    {
        QCOMPARE(sessionRowSubtitle(summary(u"t"_s, u"line one\r\nline two"_s)), u"line one line two"_s);
        QCOMPARE(sessionRowSubtitle(summary(u"t"_s, std::nullopt)), QString());
        QCOMPARE(sessionRowSubtitle(summary(u"t"_s, u"   "_s)), QString());
    }

    // Month and day carry no leading zero, hour and minute have two digits. A text that isn't a
    // date comes back as it is, so the row still shows something.
    void rowTime_data()
    {
        QTest::addColumn<QString>("lastSeenAt");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTC instant in local time") << u"2026-03-07T01:05:00Z"_s << u"3/7 09:05"_s;
        // Seconds are cut, not rounded: 02:11:42.123 UTC gives 10:11, though 10:12 is nearer.
        QTest::newRow("two-digit month and day") << u"2026-11-17T02:11:42.123Z"_s << u"11/17 10:11"_s;
        QTest::newRow("into the next year") << u"2026-12-31T16:30:00Z"_s << u"1/1 00:30"_s;
        QTest::newRow("with an offset") << u"2026-03-07T09:05:00+08:00"_s << u"3/7 09:05"_s;
        // 20:05 at UTC-5 is 01:05 UTC on the next day, the same instant as in the first row, hence
        // the same text.
        QTest::newRow("other offset") << u"2026-03-06T20:05:00-05:00"_s << u"3/7 09:05"_s;
        QTest::newRow("no offset is local") << u"2026-03-07T09:05:00"_s << u"3/7 09:05"_s;
        QTest::newRow("midnight, 24-hour clock") << u"2026-06-30T16:00:00Z"_s << u"7/1 00:00"_s;
        QTest::newRow("afternoon") << u"2026-06-30T07:45:00Z"_s << u"6/30 15:45"_s;
        QTest::newRow("a word") << u"yesterday"_s << u"yesterday"_s;
        QTest::newRow("empty") << QString() << QString();
        // Right in form but with month 13, so it isn't rolled over into January; the text is
        // returned unchanged.
        QTest::newRow("no such month") << u"2026-13-01T00:00:00Z"_s << u"2026-13-01T00:00:00Z"_s;
        QTest::newRow("date only: its midnight") << u"2026-03-07"_s << u"3/7 00:00"_s;
    }
    void rowTime()
    {
        QFETCH(QString, lastSeenAt);
        QFETCH(QString, shown);
        QCOMPARE(sessionRowTime(lastSeenAt), shown);
    }

    // The parts are joined with a comma and a space in a fixed order: pinned mark, title, channel,
    // prompt, time. A missing part leaves no gap, so "pinned, no prompt" goes straight from the
    // title to the time.
    void accessibleName_data()
    {
        QTest::addColumn<SessionSummary>("row");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << summary(u"Trip"_s, u"Plan a trip"_s) << u"Trip, Plan a trip, 3/7 09:05"_s;
        QTest::newRow("pinned, no prompt") << summary(u"Trip"_s, std::nullopt, std::nullopt, true)
                                           << u"Pinned, Trip, 3/7 09:05"_s;
        QTest::newRow("WeChat") << summary(std::nullopt, u"hi"_s, u"wechat"_s)
                                << u"WeChat Channel, WeChat, hi, 3/7 09:05"_s;
    }
    void accessibleName()
    {
        QFETCH(SessionSummary, row);
        QFETCH(QString, name);
        QCOMPARE(sessionRowAccessibleName(row), name);
    }

    // The catalogue is held by a local object, so it is removed when the slot returns, even after
    // a failed comparison, and later tests see the source texts. The separators and the time keep
    // their form in Chinese.
    void chineseTexts()
    {
        Chinese chinese;
        QCOMPARE(sessionRowTitle(summary(u"Trip"_s, std::nullopt, u"wechat"_s)), u"微信渠道"_s);
        QCOMPARE(sessionRowTitle(summary(std::nullopt, std::nullopt)), u"（未命名）"_s);
        QCOMPARE(sessionRowAccessibleName(summary(u"Trip"_s, std::nullopt, u"wechat"_s, true)),
            u"已置顶, 微信渠道, 微信, 3/7 09:05"_s);
    }

    // With 3 rows the answer stays "list" in spite of an error or a running load. With 0 rows a
    // running load gives "list" too, so "empty" isn't claimed before the first page is in. No
    // match count goes in, so "noMatch" has to come from elsewhere.
    void listView_data()
    {
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("view");
        QTest::newRow("failed first load") << true << 0 << false << u"error"_s;
        QTest::newRow("error while rows are listed") << true << 3 << false << u"list"_s;
        QTest::newRow("nothing there") << false << 0 << false << u"empty"_s;
        QTest::newRow("first page on its way") << false << 0 << true << u"list"_s;
        QTest::newRow("rows") << false << 3 << false << u"list"_s;
        QTest::newRow("rows, loading more") << false << 3 << true << u"list"_s;
    }
    void listView()
    {
        QFETCH(bool, hasError);
        QFETCH(int, count);
        QFETCH(bool, loading);
        QFETCH(QString, view);
        QCOMPARE(sessionListView(hasError, count, loading), view);
    }

    // The bound of 200 px is itself still near: 5000 - 4799 = 201 is too far, 5000 - 4800 = 200 is
    // not.
    void nearEnd_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<bool>("near");
        QTest::newRow("top of a long list") << 0.0 << 5000.0 << false;
        QTest::newRow("201 px before the end") << 4799.0 << 5000.0 << false;
        QTest::newRow("200 px before the end") << 4800.0 << 5000.0 << true;
        QTest::newRow("at the end") << 5000.0 << 5000.0 << true;
        // A negative extent means that the rows don't fill the view. Such a list can't be scrolled
        // to its end, so it has to count as near for the next page to be fetched: -300 - 0 is
        // below 200.
        QTest::newRow("list shorter than its view") << 0.0 << -300.0 << true;
    }
    void nearEnd()
    {
        QFETCH(double, offset);
        QFETCH(double, maxExtent);
        QFETCH(bool, near);
        QCOMPARE(sessionListNearEnd(offset, maxExtent), near);
    }

    // Filter and texts are compared with whitespace trimmed and collapsed and with case folded.
    // Title and first prompt are searched separately, and a hit in one is enough.
    void matchesFilter_data()
    {
        QTest::addColumn<SessionSummary>("row");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("matches");
        const SessionSummary trip = summary(u"Trip plan"_s, u"Plan a trip to Lisbon"_s);
        QTest::newRow("empty filter") << trip << QString() << true;
        QTest::newRow("blank filter") << trip << u"  \t"_s << true;
        QTest::newRow("empty filter, row without texts") << summary(std::nullopt, std::nullopt) << QString() << true;
        QTest::newRow("title") << trip << u"trip"_s << true;
        QTest::newRow("title, other case") << trip << u"TRIP PLAN"_s << true;
        QTest::newRow("first prompt only") << trip << u"lisbon"_s << true;
        QTest::newRow("neither") << trip << u"paris"_s << false;
        // Joined by a space, the two texts would read "Trip plan Plan a trip to Lisbon" and
        // contain this filter. The expected false keeps them apart.
        QTest::newRow("spanning title and prompt") << trip << u"plan plan"_s << false;
        QTest::newRow("no title, prompt") << summary(std::nullopt, u"Hello there"_s) << u"there"_s << true;
        QTest::newRow("no texts") << summary(std::nullopt, std::nullopt) << u"a"_s << false;
        QTest::newRow("surrounding spaces ignored") << trip << u"  plan  "_s << true;
        QTest::newRow("prompt across a line break")
            << summary(std::nullopt, u"first line\nsecond line"_s) << u"line second"_s << true;
        QTest::newRow("typed runs of spaces") << trip << u"trip    plan"_s << true;
        QTest::newRow("Chinese title") << summary(u"旅行计划"_s, std::nullopt) << u"计划"_s << true;
        QTest::newRow("Chinese prompt") << summary(u"Trip"_s, u"帮我规划一次旅行"_s) << u"旅行"_s << true;
        QTest::newRow("Chinese, no match") << summary(u"旅行计划"_s, u"帮我规划"_s) << u"会议"_s << false;
        QTest::newRow("accented capitals") << summary(u"École d'été"_s, std::nullopt) << u"ÉCOLE D'ÉTÉ"_s << true;
        QTest::newRow("Cyrillic") << summary(u"ПРИВЕТ мир"_s, std::nullopt) << u"привет МИР"_s << true;
        // Sigma has two small forms. Lower-casing the capital by itself gives σ, not the ς that
        // ends a word, so this needs case folding, which maps both to σ.
        QTest::newRow("Greek final sigma") << summary(u"ΟΔΟΣ"_s, std::nullopt) << u"οδος"_s << true;
        // Both sides are full-width: this asks for case folding outside ASCII, not for full-width
        // letters to match ordinary ones.
        QTest::newRow("full-width Latin") << summary(u"ＡＢＣ report"_s, std::nullopt) << u"ａｂｃ"_s << true;
        // Such a row is shown as "WeChat Channel", but the hit here comes from the first prompt it
        // carries.
        QTest::newRow("WeChat channel: its own texts") << summary(std::nullopt, u"from WeChat"_s, u"wechat"_s)
                                                       << u"from wechat"_s << true;
    }
    void matchesFilter()
    {
        QFETCH(SessionSummary, row);
        QFETCH(QString, filter);
        QFETCH(bool, matches);
        QCOMPARE(sessionMatchesFilter(row, filter), matches);
    }

    // The filter narrows the rows in their order, pinned first; while too few match it pages
    // on, and it stops at the last page.
    void filterSearchesOlderPages()
    {
        // The server holds 250 rows, in pages of 100, 100 and 50. The pinned row comes first, so
        // index n holds the row "s" plus n - 1: indexes 5, 130 and 240 are s4, s129 and s239.
        Screen s;
        s.backend.add(SessionsBackend::row(u"pinned"_s, u"2026-01-01T00:00:00Z"_s, true, u"Needle pinned"_s));
        s.backend.addMany(249);
        for (const int at : { 5, 130, 240 })
            s.backend.rows[at].insert(u"title", u"A NEEDLE in row %1"_s.arg(at));
        // A hit in the prompt of a row without a title. Index 60 is s59, still on the first page.
        s.backend.rows[60].insert(u"firstPrompt", u"where is the needle?"_s);
        QVERIFY(await(s.controller.loadInitial()));
        QCOMPARE(s.backend.listRequests(), 1);
        QCOMPARE(s.view.matchCount(), 100);
        QVERIFY(!s.view.searching());

        // Made after the first load, so it counts the search alone: one signal for the start and
        // one for the end, though two pages are fetched in between.
        QSignalSpy searching(&s.view, &ConversationListViewModel::searchingChanged);
        // The loaded rows are filtered at once: pinned, s4 and s59 match. Three are too few, so
        // the search is already running when the setter returns.
        s.view.setFilterText(u"  needle "_s);
        QCOMPARE(s.view.filterText(), u"needle"_s);
        QCOMPARE(s.view.matchCount(), 3);
        QVERIFY(s.view.searching());
        QCOMPARE(s.view.view(), u"list"_s);
        // The event loop brings the second and third pages, with one more hit on each, s129 and
        // s239. Requests go from 1 to 3 and matches from 3 to 5.
        QTRY_VERIFY(!s.view.searching());
        QCOMPARE(s.backend.listRequests(), 3);
        QCOMPARE(s.view.count(), 250);
        QCOMPARE(s.view.matchCount(), 5);
        QCOMPARE(searching.size(), 2);
        const QStringList expected { u"pinned"_s, u"s4"_s, u"s59"_s, u"s129"_s, u"s239"_s };
        QStringList ids;
        for (int row = 0; row < s.view.matchCount(); ++row)
            ids << s.idAt(row);
        QCOMPARE(ids, expected);
        QCOMPARE(s.roleAt(0, "pinned").toBool(), true);

        // A pin moves the row among the matches (the newer pinned one first); a rename into or
        // out of the filter shows it.
        QVERIFY(await(s.controller.setPinned(u"s239"_s, true)));
        QCOMPARE(s.idAt(0), u"s239"_s);
        QCOMPARE(s.idAt(1), u"pinned"_s);
        QVERIFY(await(s.controller.rename(u"s7"_s, u"Needle too"_s)));
        QCOMPARE(s.view.matchCount(), 6);
        // The two pinned rows and s4 stand before it.
        QCOMPARE(s.idAt(3), u"s7"_s);
        QVERIFY(await(s.controller.rename(u"s4"_s, u"Plain"_s)));
        QCOMPARE(s.view.matchCount(), 5);

        // No match anywhere, every page searched.
        s.view.setFilterText(u"haystack"_s);
        QCOMPARE(s.view.matchCount(), 0);
        QCOMPARE(s.view.view(), u"noMatch"_s);
        s.view.setFilterText(QString());
        QCOMPARE(s.view.matchCount(), 250);
        QCOMPARE(s.view.view(), u"list"_s);
        // Neither the new filter nor clearing it asks the server again, since the last page is
        // already in.
        QCOMPARE(s.backend.listRequests(), 3);
    }

    // The search is content with 20 matches. The marked rows are at i * 5, at most 95, so they are
    // all on the first page of 100; row 150 is on the second.
    void enoughMatchesStopTheSearch_data()
    {
        QTest::addColumn<int>("matchingOnFirstPage");
        QTest::addColumn<int>("requests");
        QTest::newRow("20 match: no further page") << 20 << 1;
        QTest::newRow("19 match: the next page") << 19 << 2;
    }
    void enoughMatchesStopTheSearch()
    {
        QFETCH(int, matchingOnFirstPage);
        QFETCH(int, requests);
        Screen s;
        s.backend.addMany(300);
        for (int i = 0; i < matchingOnFirstPage; ++i)
            s.backend.rows[i * 5].insert(u"title", u"Report %1"_s.arg(i));
        s.backend.rows[150].insert(u"title", u"Report late"_s);
        QVERIFY(await(s.controller.loadInitial()));
        s.view.setFilterText(u"report"_s);
        QTRY_VERIFY(!s.view.searching());
        // An unwanted request might still be on its way when searching() turns false; the pause
        // gives it time to be counted.
        QTest::qWait(50);
        QCOMPARE(s.backend.listRequests(), requests);
        // It is 20 in both runs, for different reasons. With 20 hits on the first page, row 150
        // isn't loaded and doesn't count; with 19, the second page adds it. The third page stays
        // unfetched either way, hence hasMore.
        QCOMPARE(s.view.matchCount(), 20);
        QCOMPARE(s.view.hasMore(), true);
    }

    // A page that fails ends the search: its failure shows, nothing is asked again and again.
    void failedPageEndsTheSearch()
    {
        Screen s;
        s.backend.addMany(250);
        QVERIFY(await(s.controller.loadInitial()));
        // Set once the first page is in, so the failure hits the page that the search asks for and
        // not the initial load.
        s.backend.listFailure = 500;
        s.view.setFilterText(u"needle"_s);
        QTRY_VERIFY(!s.view.error().isEmpty());
        QVERIFY(!s.view.searching());
        // A search that kept retrying would raise the count in this time. It stays at 2: the first
        // page and one failed attempt.
        QTest::qWait(100);
        QCOMPARE(s.backend.listRequests(), 2);
        QCOMPARE(s.view.view(), u"noMatch"_s);

        // A refresh clears the failure and the search goes on.
        s.backend.listFailure.reset();
        // The filter is still set, so after the first page the search fetches the other two by
        // itself, up to 250 rows.
        s.view.refresh();
        QTRY_COMPARE(s.view.count(), 250);
        QTRY_VERIFY(!s.view.searching());
        QCOMPARE(s.view.view(), u"noMatch"_s);
    }

    // Paging, pins, renames and deletes reach the view as row steps; a change of language
    // announces the texts as changed.
    void tileModelFollowsTheList()
    {
        Screen s;
        s.backend.addMany(150);
        // The replacement keeps the id and the time that addMany gave s3, so the server's order
        // still holds and the channel is what differs.
        QJsonObject wechat = SessionsBackend::row(u"s3"_s, u"2026-03-01T23:56:00Z"_s);
        wechat.insert(u"channel", u"wechat"_s);
        s.backend.rows[3] = wechat;
        // The spies are set before the first load, so even that has to arrive as inserted rows and
        // not as a reset.
        QSignalSpy resets(s.view.rows(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(s.view.rows(), &QAbstractItemModel::rowsInserted);

        QVERIFY(await(s.controller.loadInitial()));
        QCOMPARE(s.view.count(), 100);
        QCOMPARE(s.roleAt(3, "displayTitle").toString(), u"WeChat Channel"_s);
        QCOMPARE(s.roleAt(3, "wechat").toBool(), true);
        QCOMPARE(s.roleAt(0, "displayTitle").toString(), u"(untitled)"_s);
        // s0 was last active at 23:59 UTC on 1 March, which is the next morning in the test's
        // zone.
        QCOMPARE(s.roleAt(0, "timeText").toString(), u"3/2 07:59"_s);
        // Without a title this is empty while displayTitle gives the placeholder, so an edit
        // doesn't start from "(untitled)".
        QCOMPARE(s.roleAt(0, "editableTitle").toString(), QString());

        QVERIFY(await(s.controller.loadMore()));
        QCOMPARE(s.view.count(), 150);
        // One step per page: rows 0 to 99, then 100 to 149. Arguments 1 and 2 of the signal are
        // the first and last row.
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 100);
        QCOMPARE(inserted.last().at(2).toInt(), 149);

        QVERIFY(await(s.controller.setPinned(u"s120"_s, true)));
        QCOMPARE(s.idAt(0), u"s120"_s);
        QCOMPARE(s.roleAt(0, "pinned").toBool(), true);
        QVERIFY(await(s.controller.rename(u"s1"_s, u"Renamed"_s)));
        // With s120 on top, s0 is row 1 and s1 is row 2.
        QCOMPARE(s.roleAt(2, "displayTitle").toString(), u"Renamed"_s);
        QCOMPARE(s.roleAt(2, "editableTitle").toString(), u"Renamed"_s);
        QVERIFY(await(s.controller.softDelete(u"s2"_s)));
        QCOMPARE(s.view.count(), 149);

        QSignalSpy changed(s.view.rows(), &QAbstractItemModel::dataChanged);
        {
            // The block bounds the translation: installing it gives one dataChanged over all 149
            // rows, 0 to 148, and the closing brace removes it and gives the second.
            Chinese chinese;
            QCOMPARE(changed.size(), 1);
            QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
            QCOMPARE(changed.first().at(1).toModelIndex().row(), 148);
            QCOMPARE(s.roleAt(1, "displayTitle").toString(), u"（未命名）"_s);
        }
        QCOMPARE(changed.size(), 2);
        QCOMPARE(s.roleAt(1, "displayTitle").toString(), u"(untitled)"_s);
        QCOMPARE(resets.size(), 0);
    }

    void statesFollowTheController()
    {
        Screen s;
        QCOMPARE(s.view.view(), u"empty"_s);
        s.backend.listFailure = 500;
        s.backend.listDelays = { 50 };
        QSignalSpy views(&s.view, &ConversationListViewModel::viewChanged);
        // The loading state is set before refresh returns, so it can be checked without waiting.
        s.view.refresh();
        QVERIFY(s.view.firstLoad());
        QCOMPARE(s.view.view(), u"list"_s);
        QTRY_COMPARE(s.view.view(), u"error"_s);
        QVERIFY(!s.view.error().isEmpty());
        QVERIFY(!s.view.loading());

        s.backend.listFailure.reset();
        s.view.refresh();
        QTRY_COMPARE(s.view.view(), u"empty"_s);
        QVERIFY(s.view.error().isEmpty());

        s.backend.addMany(120);
        s.view.refresh();
        QTRY_COMPARE(s.view.count(), 100);
        QCOMPARE(s.view.view(), u"list"_s);
        QVERIFY(s.view.hasMore());
        QVERIFY(!views.isEmpty());

        // Scrolling far from the end fetches nothing; near it, the next page.
        s.view.scrolled(0, 6000);
        // Three refreshes so far: one refused, one empty, one with rows. At 6000 px from the end
        // the scroll adds none.
        QCOMPARE(s.backend.listRequests(), 3);
        // 150 px and then 100 px from the end, both near. The first call starts a load; the second
        // comes while that one runs and must not start another, so the count ends at 4.
        s.view.scrolled(5850, 6000);
        s.view.scrolled(5900, 6000);
        QTRY_COMPARE(s.view.count(), 120);
        QCOMPARE(s.backend.listRequests(), 4);
        QVERIFY(!s.view.hasMore());
    }

    void renameSendsTheTrimmedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain") << u"Trip"_s << u"Trip"_s;
        QTest::newRow("surrounded by spaces") << u"  Trip plan \n"_s << u"Trip plan"_s;
        QTest::newRow("blank") << u"   "_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void renameSendsTheTrimmedText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Screen s;
        s.backend.add(SessionsBackend::row(u"a"_s, u"2026-03-01T10:00:00Z"_s, false, u"Old"_s));
        QVERIFY(await(s.controller.loadInitial()));

        // The result tells whether a rename was started, not whether the server took it; that
        // takes the waiting below.
        QCOMPARE(s.view.rename(u"a"_s, typed), !sent.isEmpty());
        if (sent.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(s.backend.server.requestsTo(u"/v1/sessions/a"_s).size(), 0);
            QCOMPARE(s.roleAt(0, "displayTitle").toString(), u"Old"_s);
            return;
        }
        QTRY_COMPARE(s.roleAt(0, "displayTitle").toString(), sent);
        // The whole body is compared, so an additional field would fail. The extra parentheses
        // keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(s.backend.server.requestsTo(u"/v1/sessions/a"_s).first().json(),
            (QJsonObject { { u"title"_s, sent } }));
    }

    // An empty message here means that the wording isn't compared: for the pin, the report just
    // has to have some text.
    void failedActionsAreReported_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("rename") << u"rename"_s << u"Couldn't rename the conversation. Please try again."_s;
        QTest::newRow("delete") << u"delete"_s << u"Couldn't delete the conversation. Please try again."_s;
        QTest::newRow("pin") << u"pin"_s << QString();
    }
    void failedActionsAreReported()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        Screen s;
        s.backend.add(SessionsBackend::row(u"a"_s, u"2026-03-02T10:00:00Z"_s, false, u"Alpha"_s));
        s.backend.add(SessionsBackend::row(u"b"_s, u"2026-03-01T10:00:00Z"_s, false, u"Beta"_s));
        QVERIFY(await(s.controller.loadInitial()));
        // Set after the load, and it concerns PATCH and DELETE of a row, so the list is there and
        // each action is refused.
        s.backend.mutationFailure = 500;
        QSignalSpy failed(&s.view, &ConversationListViewModel::actionFailed);

        if (action == u"rename")
            s.view.rename(u"b"_s, u"New"_s);
        else if (action == u"delete")
            s.view.remove(u"b"_s);
        else
            s.view.togglePin(u"b"_s);
        QTRY_COMPARE(failed.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(failed.first().first().toString(), message);
        else
            QVERIFY(!failed.first().first().toString().isEmpty());
        // The list is as it was, and it stays shown.
        QCOMPARE(s.idAt(1), u"b"_s);
        QCOMPARE(s.roleAt(1, "displayTitle").toString(), u"Beta"_s);
        // A pin shows before the server answers, as togglePinFlipsTheRow checks, so for that
        // action this proves that the change is taken back.
        QCOMPARE(s.roleAt(1, "pinned").toBool(), false);
        QCOMPARE(s.view.view(), u"list"_s);
    }

    void togglePinFlipsTheRow()
    {
        Screen s;
        s.backend.add(SessionsBackend::row(u"a"_s, u"2026-03-02T10:00:00Z"_s, true, u"Alpha"_s));
        s.backend.add(SessionsBackend::row(u"b"_s, u"2026-03-01T10:00:00Z"_s, false, u"Beta"_s));
        QVERIFY(await(s.controller.loadInitial()));
        s.view.togglePin(u"a"_s);
        // Read right after the call, before the event loop could bring an answer: the row changes
        // first and the request follows.
        QCOMPARE(s.roleAt(0, "pinned").toBool(), false);
        QCOMPARE(s.idAt(0), u"a"_s); // newer activity stays first
        QTRY_COMPARE(s.backend.server.requestsTo(u"/v1/sessions/a"_s).size(), 1);
        QCOMPARE(s.backend.server.requestsTo(u"/v1/sessions/a"_s).first().json(),
            (QJsonObject { { u"pinned"_s, false } }));
        s.view.togglePin(u"b"_s);
        // b is now the one pinned row and goes above a, although a is newer.
        QCOMPARE(s.idAt(0), u"b"_s);
        // An id that isn't listed has no pin state to flip, so no request goes out.
        s.view.togglePin(u"unknown"_s);
        QTest::qWait(50);
        QCOMPARE(s.backend.server.requestsTo(u"/v1/sessions/unknown"_s).size(), 0);
    }
};

// The macro makes a QCoreApplication, which is enough for models and translators and needs no
// display.
QTEST_GUILESS_MAIN(TestConversationList)
#include "tst_conversation_list.moc"
