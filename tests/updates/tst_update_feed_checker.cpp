/*
 * Tests the update check from version parsing up to the HTTP request. The first slots pin two
 * building blocks, AppVersion and isOfferableDownloadPage; the next run UpdateFeedChecker against
 * a local HTTP server that answers with a feed put together by item, feed and release. Outcome,
 * version, page and error text are compared separately, because an update can be reported without
 * a page to open. The last slot checks how UpdatesBindings registers the controller and the
 * checker.
 */
#include "core/registry/service_registry.h"
#include "support/await.h"
#include "support/closed_port.h"
#include "support/test_http_server.h"
#include "updates/application/update_controller.h"
#include "updates/data/update_feed_checker.h"
#include "updates/domain/app_version.h"
#include "updates/domain/update_feed.h"
#include "updates/updates_bindings.h"

#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace orvane;
using Outcome = UpdateCheckResult::Outcome;
using Failure = UpdateCheckResult::Failure;

// Both enums are column types in the tables below, and QTest stores column values by meta type.
Q_DECLARE_METATYPE(orvane::UpdateCheckResult::Outcome)
Q_DECLARE_METATYPE(orvane::UpdateCheckResult::Failure)

namespace {

// Adds only a title, so a row can leave out the version or the link and see how the checker copes.
QByteArray item(const QByteArray& inner)
{
    return "<item><title>Release</title>" + inner + "</item>";
}

// channelExtra lands directly in the channel, ahead of the items; that is how a row supplies a
// link belonging to the channel and not to a release.
QByteArray feed(const QByteArray& items, const QByteArray& channelExtra = {})
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel><title>Orvane</title>)"
        + channelExtra + items + "</channel></rss>";
}

// The enclosure carries no version and its URL differs from the link, so a checker that took the
// download page from the enclosure would fail the page comparison.
QByteArray release(const QByteArray& version, const QByteArray& link)
{
    return item("<sparkle:shortVersionString>" + version + "</sparkle:shortVersionString><link>" + link
        + "</link><enclosure url=\"https://downloads.example.org/orvane.tar.gz\" length=\"10\" "
          "type=\"application/octet-stream\"/>");
}

} // namespace

class TestUpdateFeedChecker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Parts compare as numbers from left to right. For 0.10.0 against 0.9.9 the second parts
    // decide, 10 over 9, where plain text order would say the opposite; for 9.99.99 against 10.0
    // the first part settles it and the 99s don't count.
    void comparesVersionsNumerically_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("minor past nine") << u"0.10.0"_s << u"0.9.9"_s << 1;
        QTest::newRow("equal") << u"0.1.0"_s << u"0.1.0"_s << 0;
        QTest::newRow("missing parts are zero") << u"1.2"_s << u"1.2.0"_s << 0;
        QTest::newRow("longer and bigger") << u"1.0.1"_s << u"1.0"_s << 1;
        QTest::newRow("major wins over the rest") << u"9.99.99"_s << u"10.0"_s << -1;
        QTest::newRow("leading v") << u"v2.0"_s << u"1.9"_s << 1;
        QTest::newRow("leading zeros") << u"1.02"_s << u"1.2"_s << 0;
        QTest::newRow("patch") << u"0.1.0"_s << u"0.1.1"_s << -1;
    }
    void comparesVersionsNumerically()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        const auto left = AppVersion::parse(a);
        const auto right = AppVersion::parse(b);
        // Both sides must parse before the optionals are dereferenced below; QVERIFY leaves the
        // slot on failure.
        QVERIFY(left && right);
        // The result has to be exactly -1, 0 or 1, not just the right sign, and swapping the sides
        // must negate it.
        QCOMPARE(left->compare(*right), expected);
        QCOMPARE(right->compare(*left), -expected);
    }

    void refusesWhatIsNotAVersion_data()
    {
        QTest::addColumn<QString>("text");
        // A lone "v" is refused although "v2.0" parses, and so is a part of ten digits. The last
        // text uses Arabic-Indic digits, which QChar::isDigit would accept, so parsing has to be
        // limited to ASCII digits.
        for (const auto& text : { u""_s, u"  "_s, u"1.x"_s, u"1..2"_s, u"1.2."_s, u"1.2-beta"_s, u"+1.2"_s,
                 u"1. 2"_s, u"1234567890.1"_s, u"v"_s, u"١.٢"_s })
            QTest::newRow(qPrintable(text.isEmpty() ? u"(empty)"_s : text)) << text;
    }
    void refusesWhatIsNotAVersion()
    {
        QFETCH(QString, text);
        QVERIFY(!AppVersion::parse(text));
    }

    void offersOnlySafeDownloadPages_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("offered");
        QTest::newRow("https") << u"https://orvane.ai/download"_s << true;
        QTest::newRow("https with port") << u"https://orvane.ai:8443/download"_s << true;
        QTest::newRow("http elsewhere") << u"http://orvane.ai/download"_s << false;
        QTest::newRow("http loopback") << u"http://127.0.0.1:8080/download"_s << true;
        QTest::newRow("http localhost") << u"http://localhost/download"_s << true;
        QTest::newRow("http ipv6 loopback") << u"http://[::1]/download"_s << true;
        // The host here is evil.example; orvane.ai is merely the user name before the @, so a
        // check on how the text begins would be fooled.
        QTest::newRow("user information") << u"https://orvane.ai@evil.example/download"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        // The third slash starts the path, which leaves the host empty.
        QTest::newRow("no host") << u"https:///download"_s << false;
        QTest::newRow("relative") << u"/download"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void offersOnlySafeDownloadPages()
    {
        QFETCH(QString, url);
        QFETCH(bool, offered);
        QCOMPARE(isOfferableDownloadPage(url), offered);
    }

    // "latest" is the highest readable version in the feed, even when it is below the running one:
    // the "older" row expects 0.0.9 while 0.1.0 runs. "page" is empty for every UpToDate row,
    // although the item has a link.
    void readsTheFeed_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("current");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("page");

        const QByteArray page = "https://orvane.ai/download/0.2.0";
        // The highest version sits in the middle, so picking the first item would give 0.1.0 and
        // picking the last 0.1.5.
        QTest::newRow("newer, listed out of order")
            << feed(release("0.1.0", "https://orvane.ai/download/0.1.0") + release("0.2.0", page)
                   + release("0.1.5", "https://orvane.ai/download/0.1.5"))
            << u"0.1.0"_s << Outcome::UpdateAvailable << u"0.2.0"_s << QString::fromUtf8(page);
        QTest::newRow("equal") << feed(release("0.1.0", page)) << u"0.1.0"_s << Outcome::UpToDate << u"0.1.0"_s
                               << QString();
        QTest::newRow("older") << feed(release("0.0.9", page)) << u"0.1.0"_s << Outcome::UpToDate << u"0.0.9"_s
                               << QString();
        QTest::newRow("0.10.0 is newer than 0.9.9")
            << feed(release("0.10.0", page)) << u"0.9.9"_s << Outcome::UpdateAvailable << u"0.10.0"_s
            << QString::fromUtf8(page);
        // The version comes from an attribute of the enclosure, yet the page is still the item's
        // link and not the enclosure's URL.
        QTest::newRow("version on the enclosure only")
            << feed(item("<link>https://orvane.ai/d</link><enclosure url=\"https://orvane.ai/f\" "
                         "sparkle:version=\"0.3.0\"/>"))
            << u"0.1.0"_s << Outcome::UpdateAvailable << u"0.3.0"_s << u"https://orvane.ai/d"_s;
        // Read as a version, build number 250 would beat 0.1.0 and announce an update; the short
        // version has to win, which makes this feed up to date.
        QTest::newRow("short version before the build number")
            << feed(item("<sparkle:version>250</sparkle:version>"
                         "<sparkle:shortVersionString>0.1.0</sparkle:shortVersionString>"
                         "<link>https://orvane.ai/d</link>"))
            << u"0.1.0"_s << Outcome::UpToDate << u"0.1.0"_s << QString();
        // "next" doesn't parse as a version, which drops that item alone. A feed where no item has
        // a version fails as a whole, as the "no versions" row of reportsFailures shows.
        QTest::newRow("unreadable item skipped")
            << feed(item("<sparkle:shortVersionString>next</sparkle:shortVersionString>") + release("0.2.0", page))
            << u"0.1.0"_s << Outcome::UpdateAvailable << u"0.2.0"_s << QString::fromUtf8(page);
        QTest::newRow("channel link when the item has none")
            << feed(item("<sparkle:shortVersionString>0.2.0</sparkle:shortVersionString>"),
                   "<link>https://orvane.ai/releases</link>")
            << u"0.1.0"_s << Outcome::UpdateAvailable << u"0.2.0"_s << u"https://orvane.ai/releases"_s;
        // The update is still announced with its version; only the page is withheld. The script
        // row below expects the same.
        QTest::newRow("plain http page is not offered")
            << feed(release("0.2.0", "http://orvane.ai/download")) << u"0.1.0"_s << Outcome::UpdateAvailable
            << u"0.2.0"_s << QString();
        QTest::newRow("script page is not offered")
            << feed(release("0.2.0", "javascript:alert(1)")) << u"0.1.0"_s << Outcome::UpdateAvailable
            << u"0.2.0"_s << QString();
    }
    void readsTheFeed()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, current);
        QFETCH(Outcome, outcome);
        QFETCH(QString, latest);
        QFETCH(QString, page);
        test::TestHttpServer server;
        server.onRaw(u"/appcast.xml"_s, 200, body, "application/rss+xml");
        UpdateFeedChecker checker(server.baseUrl() + u"/appcast.xml"_s, current);

        const UpdateCheckResult result = test::await(checker.check());
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.latestVersion, latest);
        QCOMPARE(result.downloadPageUrl, page);
        QCOMPARE(result.failure, Failure::None);
        QVERIFY(result.errorText.isEmpty());
        // One check must cost exactly one request, with no retry or second fetch.
        QCOMPARE(server.count(u"/appcast.xml"_s), 1);
    }

    // The error text is compared word for word, so rewording a message in the checker means
    // changing it here too. Every failure that isn't an HTTP status shares one text in this table.
    void reportsFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("text");
        const QString unreadable = u"The update information couldn't be read. Try again later."_s;
        QTest::newRow("404") << 404 << QByteArray("not here") << Failure::HttpStatus
                             << u"The update server answered with an error (HTTP 404). Try again later."_s;
        // The body is a valid feed offering 9.0.0, which proves that the status is judged before
        // the content.
        QTest::newRow("503") << 503 << feed(release("9.0.0", "https://orvane.ai/d")) << Failure::HttpStatus
                             << u"The update server answered with an error (HTTP 503). Try again later."_s;
        QTest::newRow("malformed XML") << 200 << QByteArray("<rss><channel><item>") << Failure::Unreadable
                                       << unreadable;
        // Cutting 10 bytes off the 16-byte ending leaves "</chan", so the 9.0.0 item is complete
        // but the document is not. A release already read must not be offered from a broken feed.
        QTest::newRow("truncated after a good item")
            << 200 << feed(release("9.0.0", "https://orvane.ai/d")).chopped(10) << Failure::Unreadable << unreadable;
        // This is well-formed XML, so the parser has nothing to object to; it fails for having no
        // feed in it.
        QTest::newRow("not a feed") << 200 << QByteArray("<html><body>Hello</body></html>") << Failure::Unreadable
                                    << unreadable;
        QTest::newRow("no versions") << 200 << feed(item("<link>https://orvane.ai/d</link>")) << Failure::Unreadable
                                     << unreadable;
        QTest::newRow("empty body") << 200 << QByteArray() << Failure::Unreadable << unreadable;
        // Spaces between elements are legal XML and a good release follows them, so size is the
        // sole reason to refuse this body. The padding alone is 10 bytes over maxFeedBytes.
        QTest::newRow("larger than any feed")
            << 200 << feed(QByteArray(UpdateFeedChecker::maxFeedBytes + 10, ' ') + release("9.0.0", "https://o.ai/d"))
            << Failure::Unreadable << unreadable;
    }
    void reportsFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Failure, failure);
        QFETCH(QString, text);
        test::TestHttpServer server;
        server.onRaw(u"/appcast.xml"_s, status, body, "application/xml");
        UpdateFeedChecker checker(server.baseUrl() + u"/appcast.xml"_s, u"0.1.0"_s);

        const UpdateCheckResult result = test::await(checker.check());
        QCOMPARE(result.outcome, Outcome::Failed);
        QCOMPARE(result.failure, failure);
        QCOMPARE(result.errorText, text);
        QVERIFY(result.downloadPageUrl.isEmpty());
    }

    // With no server answering there is no HTTP status, so the failure must be Unreachable, with
    // its own text about the connection, and not HttpStatus.
    void reportsAnUnreachableServer()
    {
        const orvane::test::ClosedPort closed;
        const quint16 port = closed.port();
        QVERIFY(port != 0);
        UpdateFeedChecker checker(u"http://127.0.0.1:%1/appcast.xml"_s.arg(port), u"0.1.0"_s);
        const UpdateCheckResult result = test::await(checker.check());
        QCOMPARE(result.outcome, Outcome::Failed);
        QCOMPARE(result.failure, Failure::Unreachable);
        QCOMPARE(result.errorText, u"Couldn't reach the update server. Check your connection and try again."_s);
    }

    void controllerRestsAndCheckerIsMadeOnFirstUse()
    {
        ServiceRegistry registry;
        auto& controller = UpdatesBindings::registerIn(registry, u"https://feed.example/appcast.xml"_s, u"1.2.3"_s);
        // Compares addresses: the registry must hand out the very controller that registerIn
        // returned, not a second one.
        QCOMPARE(&registry.find<UpdateController>(), &controller);
        QCOMPARE(controller.phase(), UpdatePhase::Idle);
        QVERIFY(!controller.availableUpdate().has_value());
        QCOMPARE(controller.downloadProgress(), 0.0);
        QVERIFY(!controller.errorText().has_value());
        QCOMPARE(controller.dismissed(), false);

        // Has to come before the find below, since find is what creates the checker. The values
        // read afterwards show that the late creation still gets the feed address and version
        // given to registerIn.
        QVERIFY(!registry.isCreated<UpdateFeedChecker>());
        auto& checker = registry.find<UpdateFeedChecker>();
        QCOMPARE(checker.feedUrl(), u"https://feed.example/appcast.xml"_s);
        QCOMPARE(checker.currentVersion(), u"1.2.3"_s);
    }
};

QTEST_GUILESS_MAIN(TestUpdateFeedChecker)
#include "tst_update_feed_checker.moc"
