/*
 * Checks how the client's configuration and request paths are built, without sending anything. The
 * configuration half covers the base URL, the fixed durations and the WebSocket form of the base.
 * The path half compares whole strings from the endpoint functions, so a change in parameter order
 * or escaping shows up at once. Ids that escaping cannot make harmless are expected to throw
 * instead of giving a path.
 */
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_error.h"

#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

class TestKernelApiConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trailingSlash_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("base");
        QTest::newRow("no slash") << u"https://k.example"_s << u"https://k.example"_s;
        QTest::newRow("one slash") << u"https://k.example/"_s << u"https://k.example"_s;
        // withBase removes a single slash, not the whole run, so a base given with two keeps one.
        QTest::newRow("two slashes lose one") << u"https://k.example//"_s << u"https://k.example/"_s;
    }
    void trailingSlash()
    {
        QFETCH(QString, given);
        QFETCH(QString, base);
        QCOMPARE(KernelApiConfig::withBase(given).baseUrl, base);
    }

    void fromBuildHasFixedDurations()
    {
        // The base URL depends on the build, so only its form is checked: it must not end in a
        // slash, because the endpoint paths begin with one.
        const auto config = KernelApiConfig::fromBuild();
        QVERIFY(!config.baseUrl.endsWith(QLatin1Char('/')));
        QCOMPARE(config.requestTimeout, std::chrono::seconds(15));
        QCOMPARE(config.connectTimeout, std::chrono::seconds(8));
        QCOMPARE(config.refreshLeadTime, std::chrono::seconds(60));
        QCOMPARE(config.refreshRetryFloor, std::chrono::seconds(5));
        const auto copy = config.copyWith(u"http://other:1/"_s);
        // copyWith differs from withBase here: the slash stays, and the durations carry over from
        // the source configuration.
        QCOMPARE(copy.baseUrl, u"http://other:1/"_s); // taken as is
        QCOMPARE(copy.requestTimeout, config.requestTimeout);
    }

    void webSocketBase_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("ws");
        QTest::newRow("https with port") << u"https://k.example:7443"_s << u"wss://k.example:7443"_s;
        QTest::newRow("http") << u"http://127.0.0.1:7443"_s << u"ws://127.0.0.1:7443"_s;
        // Only http and https are mapped to their WebSocket schemes; another scheme passes through
        // unchanged and raises no error.
        QTest::newRow("other scheme") << u"ftp://x"_s << u"ftp://x"_s;
    }
    void webSocketBase()
    {
        QFETCH(QString, base);
        QFETCH(QString, ws);
        QCOMPARE(KernelApiConfig::withBase(base).toWebSocketBase(), ws);
    }

    void paths_data()
    {
        using namespace KernelApiEndpoints;
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sessions") << sessionsList() << u"/v1/sessions?limit=100"_s;
        // The cursor is escaped as a value: a raw ampersand would end it and start another query
        // parameter. The space becomes %20, not a plus sign.
        QTest::newRow("sessions cursor") << sessionsList(u"a b&c"_s) << u"/v1/sessions?limit=100&cursor=a%20b%26c"_s;
        QTest::newRow("session id uuid") << sessionById(u"0f8e2a34-5b6c-4d7e-8f90-a1b2c3d4e5f6"_s)
                                         << u"/v1/sessions/0f8e2a34-5b6c-4d7e-8f90-a1b2c3d4e5f6"_s;
        QTest::newRow("session id with slash") << sessionById(u"s/1"_s) << u"/v1/sessions/s%2F1"_s;
        // Slashes, the question mark and the equals sign are all escaped, so the id stays one
        // segment and the transcript suffix and limit still follow it. The dots may stay as they
        // are, since the segment is more than dots alone.
        QTest::newRow("session id climbing to admin")
            << sessionTranscript(u"../../admin/identities/X?x="_s)
            << u"/v1/sessions/..%2F..%2Fadmin%2Fidentities%2FX%3Fx%3D/transcript?limit=50"_s;
        // The percent sign is escaped too: %2F in the id becomes %252F, so one decoding gives back
        // the id and not a slash.
        QTest::newRow("session id with fragment and percent")
            << sessionById(u"a#b%2F c"_s) << u"/v1/sessions/a%23b%252F%20c"_s;
        // Escaping works on the UTF-8 bytes, so the single character U+00E9 becomes the two bytes
        // C3 A9.
        QTest::newRow("session id not ascii") << sessionById(u"\u00e9t\u00e9"_s) << u"/v1/sessions/%C3%A9t%C3%A9"_s;
        QTest::newRow("admin id climbing") << adminIdentityRole(u"../me"_s) << u"/v1/admin/identities/..%2Fme/role"_s;
        QTest::newRow("transcript newest") << sessionTranscript(u"s1"_s) << u"/v1/sessions/s1/transcript?limit=50"_s;
        // Reading forward is the default and adds no direction parameter; only Before writes one.
        QTest::newRow("transcript after")
            << sessionTranscript(u"s1"_s, u"c9"_s, TranscriptDirection::After)
            << u"/v1/sessions/s1/transcript?limit=50&cursor=c9"_s;
        QTest::newRow("transcript before")
            << sessionTranscript(u"s1"_s, u"c9"_s, TranscriptDirection::Before)
            << u"/v1/sessions/s1/transcript?limit=50&cursor=c9&direction=before"_s;
        QTest::newRow("admin id") << adminIdentityById(u"i1"_s) << u"/v1/admin/identities/i1"_s;
        QTest::newRow("admin password") << adminIdentityPassword(u"i1"_s) << u"/v1/admin/identities/i1/password"_s;
        QTest::newRow("admin role") << adminIdentityRole(u"i1"_s) << u"/v1/admin/identities/i1/role"_s;
    }
    void paths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(path, expected);
    }

    // Dot segments are resolved by URLs and servers even when percent-encoded, and an empty
    // id would name the whole collection: none of them is sent.
    void idsThatCannotBeOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("two dots") << u".."_s;
    }
    void idsThatCannotBeOneSegment()
    {
        using namespace KernelApiEndpoints;
        QFETCH(QString, id);
        // The exception comes from building the path, before there is a request. It is the same
        // type as for a refused request, so callers can handle both in one place.
        QVERIFY_THROWS_EXCEPTION(ClientErrorException, sessionById(id));
        QVERIFY_THROWS_EXCEPTION(ClientErrorException, sessionTranscript(id));
        QVERIFY_THROWS_EXCEPTION(ClientErrorException, adminIdentityById(id));
        QVERIFY_THROWS_EXCEPTION(ClientErrorException, adminIdentityPassword(id));
    }
};

QTEST_GUILESS_MAIN(TestKernelApiConfig)
#include "tst_kernel_api_config.moc"
