#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_endpoints.h"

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
        const auto config = KernelApiConfig::fromBuild();
        QVERIFY(!config.baseUrl.endsWith(QLatin1Char('/')));
        QCOMPARE(config.requestTimeout, std::chrono::seconds(15));
        QCOMPARE(config.connectTimeout, std::chrono::seconds(8));
        QCOMPARE(config.refreshLeadTime, std::chrono::seconds(60));
        QCOMPARE(config.refreshRetryFloor, std::chrono::seconds(5));
        const auto copy = config.copyWith(u"http://other:1/"_s);
        QCOMPARE(copy.baseUrl, u"http://other:1/"_s); // taken as is
        QCOMPARE(copy.requestTimeout, config.requestTimeout);
    }

    void webSocketBase_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("ws");
        QTest::newRow("https with port") << u"https://k.example:7443"_s << u"wss://k.example:7443"_s;
        QTest::newRow("http") << u"http://127.0.0.1:7443"_s << u"ws://127.0.0.1:7443"_s;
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
        QTest::newRow("sessions cursor") << sessionsList(u"a b&c"_s) << u"/v1/sessions?limit=100&cursor=a%20b%26c"_s;
        QTest::newRow("session id as given") << sessionById(u"s/1"_s) << u"/v1/sessions/s/1"_s;
        QTest::newRow("transcript newest") << sessionTranscript(u"s1"_s) << u"/v1/sessions/s1/transcript?limit=50"_s;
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
};

QTEST_GUILESS_MAIN(TestKernelApiConfig)
#include "tst_kernel_api_config.moc"
