// The page-to-host messages of interactive visuals, the boot payload, the height rule and the
// network rule of visual web views.
#include "richtext/visuals/visual_bridge.h"
#include "richtext/visuals/visual_package_codec.h"
#include "richtext/visuals/visual_request_policy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace orvane::visuals;
using namespace Qt::StringLiterals;

// Global scope is needed here: the macro specialises a Qt template, which cannot be done inside
// the unnamed namespace. The registration lets the optional travel through a QTest data column and
// back out with QFETCH.
Q_DECLARE_METATYPE(std::optional<orvane::visuals::AddressedBridgeMessage>)

namespace {
// QJsonDocument takes an object or an array at the top level, so the text is wrapped in brackets
// and the first element taken out again. That way a bare string or null can be fed to the decoder
// too: null becomes [null], and at(0) gives a null value.
QJsonValue parsed(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + json + "]", &error);
    Q_ASSERT(error.error == QJsonParseError::NoError);
    return document.array().at(0);
}
// Wraps the expected message with the id v1, which is why every accepted row of the table has to
// send 'visualId':'v1'.
std::optional<AddressedBridgeMessage> to(const BridgeMessage& message)
{
    return AddressedBridgeMessage { u"v1"_s, message };
}
/// JSON written with single quotes, which stand for double quotes.
QByteArray j(const char* text) { return QByteArray(text).replace('\'', '"'); }
// Asks the codec for the host instead of repeating it, so the rows below follow when the allowed
// host changes.
QString allowedHost() { return VisualPackageCodec::allowedOriginHost(); }
} // namespace

class TstVisualBridge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodesTheTable_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<std::optional<AddressedBridgeMessage>>("expected");
        // An empty optional is the expected answer for input the decoder drops; there is no
        // separate error value.
        const std::optional<AddressedBridgeMessage> ignored;
        QTest::newRow("ready") << j("{'visualId':'v1','type':'ready'}") << to(BridgeReady {});
        QTest::newRow("height") << j("{'visualId':'v1','type':'height','value':321.5}") << to(BridgeHeight { 321.5 });
        // Numbers in text form are not converted: the string '321' drops the whole message, just
        // as a missing value does.
        QTest::newRow("height as text") << j("{'visualId':'v1','type':'height','value':'321'}") << ignored;
        QTest::newRow("height missing") << j("{'visualId':'v1','type':'height'}") << ignored;
        QTest::newRow("scroll") << j("{'visualId':'v1','type':'scroll','deltaY':-40}") << to(BridgeScroll { -40 });
        // deltaY is the required field; a deltaX alone does not make a scroll message.
        QTest::newRow("scroll without delta") << j("{'visualId':'v1','type':'scroll','deltaX':3}") << ignored;
        QTest::newRow("event") << j("{'visualId':'v1','type':'event','name':'click','payload':{'x':1}}")
                               << to(BridgeEvent { u"click"_s, QJsonObject { { u"x"_s, 1 } } });
        // A payload that is not an object does not cost the event: the list is replaced by an
        // empty object and the name still arrives. The name itself is required, as a later row
        // shows.
        QTest::newRow("event with a list payload") << j("{'visualId':'v1','type':'event','name':'click','payload':[1]}")
                                                   << to(BridgeEvent { u"click"_s, {} });
        QTest::newRow("event without payload") << j("{'visualId':'v1','type':'event','name':'hover'}")
                                               << to(BridgeEvent { u"hover"_s, {} });
        QTest::newRow("event without name") << j("{'visualId':'v1','type':'event','payload':{}}") << ignored;
        QTest::newRow("error") << j("{'visualId':'v1','type':'error','message':'boot threw: x'}")
                               << to(BridgeError { u"boot threw: x"_s });
        QTest::newRow("error without message") << j("{'visualId':'v1','type':'error','message':7}") << ignored;
        QTest::newRow("log") << j("{'visualId':'v1','type':'log','level':'warn','message':'m'}")
                             << to(BridgeLog { u"warn"_s, u"m"_s });
        QTest::newRow("log without level") << j("{'visualId':'v1','type':'log','message':'m'}") << ignored;
        QTest::newRow("unknown type") << j("{'visualId':'v1','type':'navigate','url':'x'}") << ignored;
        QTest::newRow("type missing") << j("{'visualId':'v1'}") << ignored;
        // The id must be a string; the number 1 is not turned into "1".
        QTest::newRow("numeric visualId") << j("{'visualId':1,'type':'ready'}") << ignored;
        QTest::newRow("no visualId") << j("{'type':'ready'}") << ignored;
        QTest::newRow("not an object") << j("'ready'") << ignored;
        // A valid message inside a list is not unwrapped. After parsed() adds its own brackets the
        // text is a list in a list, so at(0) still hands the decoder a list.
        QTest::newRow("a list") << j("[{'visualId':'v1','type':'ready'}]") << ignored;
        QTest::newRow("null") << QByteArray("null") << ignored;
    }
    void decodesTheTable()
    {
        QFETCH(QByteArray, argument);
        QFETCH(std::optional<AddressedBridgeMessage>, expected);
        QCOMPARE(decodeBridgeMessage(parsed(argument)), expected);
    }

    // Decoding does not compare the id with an expected one. It returns the id beside the message,
    // so telling visuals apart is left to whoever receives the result.
    void anotherVisualsMessageKeepsItsId()
    {
        const auto decoded = decodeBridgeMessage(parsed(j("{'visualId':'other','type':'ready'}")));
        QVERIFY(decoded);
        QCOMPARE(decoded->visualId, u"other"_s);
    }

    // Compares whole byte arrays, so key order and spacing count as well as values. QJsonObject
    // keeps its keys sorted, so serialising one object would put css before visualId and fail
    // here.
    void bootPayloadsKeepTheContractsOrder()
    {
        LocalVisualPackage local;
        local.visualId = u"v1"_s;
        local.html = u"<div id=\"a\"></div></script>"_s;
        local.css = u"div{}"_s;
        local.js = u"report()"_s;
        local.data = QJsonObject { { u"n"_s, 1 } };
        // Given as zoom, hover but expected as hover, zoom: the names are written sorted, which
        // keeps the payload the same from run to run whatever order the container yields.
        local.interactions = { u"zoom"_s, u"hover"_s };
        QCOMPARE(bootPayload(local),
            j("{'visualId':'v1','html':'<div id=\\\"a\\\"></div></script>','css':'div{}','js':'report()',"
              "'data':{'n':1},'interactions':['hover','zoom'],'theme':{}}"));
        // The height 320 is a double in the package and must come out as 320, without a fraction.
        // Here too the keys are not in alphabetical order.
        const EChartsVisualPackage chart { u"c1"_s, 320, QJsonObject { { u"series"_s, QJsonArray {} } }, {} };
        QCOMPARE(bootPayload(chart), j("{'visualId':'c1','kind':'echarts_spec','option':{'series':[]},'estimatedHeight':320}"));
        // A remote package has no boot payload; the result is an empty byte array, not an empty
        // JSON object.
        QVERIFY(bootPayload(RemoteVisualPackage { u"r"_s, 800, QUrl(u"https://x/"_s), {} }).isEmpty());
    }

    void heightsAreClampedAndSmallChangesIgnored_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<double>("minHeight");
        QTest::addColumn<double>("maxHeight");
        QTest::addColumn<double>("reported");
        QTest::addColumn<double>("expected");
        QTest::newRow("local default, too small") << true << 80.0 << 1200.0 << 10.0 << 80.0;
        QTest::newRow("local default, too tall") << true << 80.0 << 1200.0 << 5000.0 << 1200.0;
        // The package's own bounds replace the usual 80 to 1200: a reported 120 would pass those,
        // but is raised to 200 here.
        QTest::newRow("local own bounds") << true << 200.0 << 300.0 << 120.0 << 200.0;
        QTest::newRow("local own bounds, above") << true << 200.0 << 300.0 << 480.0 << 300.0;
        // With the minimum above the maximum, the minimum wins: 250 is cut to 200, then raised to
        // 300. Plain std::clamp has undefined behaviour for such bounds, so the order of the two
        // limits matters.
        QTest::newRow("local inverted bounds") << true << 300.0 << 200.0 << 250.0 << 300.0;
        // Charts carry no bounds of their own, so the two zeros only fill the columns and are not
        // read. The fixed range of 80 to 1200 applies: 5000 becomes 1200.
        QTest::newRow("chart") << false << 0.0 << 0.0 << 5000.0 << 1200.0;
        QTest::newRow("chart negative") << false << 0.0 << 0.0 << -50.0 << 80.0;
        QTest::newRow("inside") << false << 0.0 << 0.0 << 333.0 << 333.0;
    }
    void heightsAreClampedAndSmallChangesIgnored()
    {
        QFETCH(bool, local);
        QFETCH(double, minHeight);
        QFETCH(double, maxHeight);
        QFETCH(double, reported);
        QFETCH(double, expected);
        // Starts as a chart and is replaced by a local package when the row asks for one, so both
        // kinds go through the same call.
        VisualPackage package = EChartsVisualPackage { u"c"_s, 300, {}, {} };
        if (local) {
            LocalVisualPackage p;
            p.minHeight = minHeight;
            p.maxHeight = maxHeight;
            package = p;
        }
        QCOMPARE(clampVisualHeight(package, reported), expected);
    }
    // The edge of the band is 2, in both directions. Differences of 1.5 and 1.9 are ignored, while
    // exactly 2 counts as a change, so the comparison must include equality.
    void theDeadBand()
    {
        QVERIFY(!visualHeightChanges(300, 301.5));
        QVERIFY(!visualHeightChanges(300, 298.1));
        QVERIFY(visualHeightChanges(300, 302));
        QVERIFY(visualHeightChanges(300, 298));
    }

    // Each row pairs a request with the page that makes it. The same request can be allowed for
    // one page and refused for another, as the charting library is for the runtime page and a
    // remote page.
    void requestsOfVisualPages_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("firstParty");
        QTest::addColumn<bool>("allowed");
        const QString runtime = visualRuntimePageUrl().toString();
        const QString remote = u"https://"_s + allowedHost() + u"/chart/1"_s;
        QTest::newRow("the runtime page itself") << runtime << runtime << true;
        QTest::newRow("its charting library") << u"orvane-visual://runtime/echarts.min.js"_s << runtime << true;
        // Sharing scheme and host with the runtime page is not enough; the file itself has to be
        // one that the page may load.
        QTest::newRow("another app file") << u"orvane-visual://runtime/secret.js"_s << runtime << false;
        QTest::newRow("runtime to loopback") << u"http://127.0.0.1:8080/x"_s << runtime << false;
        // The allowed origin is open to remote pages only; the runtime page may not reach it.
        QTest::newRow("runtime to the allowed origin") << remote << runtime << false;
        QTest::newRow("runtime to a data image") << u"data:image/png;base64,AA"_s << runtime << false;
        QTest::newRow("runtime to a file") << u"file:///etc/passwd"_s << runtime << false;
        // Request and first party are equal here, yet refused: the first party has to be the real
        // runtime page, host included, not just carry its scheme and file name.
        QTest::newRow("runtime page on another host") << u"orvane-visual://evil/visual_runtime.html"_s
                                                      << u"orvane-visual://evil/visual_runtime.html"_s << false;
        QTest::newRow("remote page itself") << remote << remote << true;
        QTest::newRow("remote script on its origin") << u"https://"_s + allowedHost() + u"/app.js"_s << remote << true;
        QTest::newRow("remote to another host") << u"https://cdn.example/lib.js"_s << remote << false;
        QTest::newRow("remote over http") << u"http://"_s + allowedHost() + u"/app.js"_s << remote << false;
        QTest::newRow("remote with user info") << u"https://u:p@"_s + allowedHost() + u"/app.js"_s << remote << false;
        QTest::newRow("remote to the runtime") << u"orvane-visual://runtime/echarts.min.js"_s << remote << false;
        // User info is refused in the first party as well as in the request, even though the host
        // is the allowed one.
        QTest::newRow("remote page with user info")
            << u"https://u:p@"_s + allowedHost() + u"/"_s << u"https://u:p@"_s + allowedHost() + u"/"_s << false;
        QTest::newRow("a page elsewhere") << u"https://evil.example/"_s << u"https://evil.example/"_s << false;
        QTest::newRow("no first party") << runtime << QString() << false;
    }
    void requestsOfVisualPages()
    {
        QFETCH(QString, request);
        QFETCH(QString, firstParty);
        QFETCH(bool, allowed);
        QCOMPARE(visualRequestAllowed(QUrl(request), QUrl(firstParty)), allowed);
    }
};

QTEST_GUILESS_MAIN(TstVisualBridge)
#include "tst_visual_bridge.moc"
