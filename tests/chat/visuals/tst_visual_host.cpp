// The inline visual host without a web engine: what it does with each bridge message, its
// timer, its heights, the navigations it lets through and the scripts it hands the page.
#include "chat/visuals/interactive_visual_host.h"
#include "chat/visuals/visual_runtime_assets.h"
#include "platform/freed_memory.h"
#include "richtext/visuals/visual_package_codec.h"
#include "richtext/visuals/visual_request_policy.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Entries in extra are inserted last and replace a default with the same key, so a test states
// only what differs. The default id "v1" is also the default of message(), and the height of 300
// is the starting point that the height tests count from.
QString localPackage(const QJsonObject& extra = {})
{
    QJsonObject package { { u"kind"_s, u"visual_package"_s }, { u"runtimeVersion"_s, 2 }, { u"visualId"_s, u"v1"_s },
        { u"title"_s, u"t"_s }, { u"estimatedHeight"_s, 300 }, { u"html"_s, u"<p>x</p>"_s }, { u"css"_s, u""_s },
        { u"js"_s, u""_s } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        package.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(package).toJson(QJsonDocument::Compact));
}

// The id is "c1", not the "v1" that message() assumes, so a message meant for a chart must name
// its id or the host ignores it. The height starts at 320.
QString chartPackage()
{
    const QJsonObject package { { u"kind"_s, u"echarts_spec"_s }, { u"runtimeVersion"_s, 2 }, { u"visualId"_s, u"c1"_s },
        { u"title"_s, u"t"_s }, { u"estimatedHeight"_s, 320 }, { u"option"_s, QJsonObject { { u"series"_s, QJsonArray {} } } } };
    return QString::fromUtf8(QJsonDocument(package).toJson(QJsonDocument::Compact));
}

// Builds what the page would post over the bridge. Members go in after the id and type, so a
// member with one of those names would replace it.
QJsonObject message(const QString& type, const QJsonObject& members = {}, const QString& visualId = u"v1"_s)
{
    QJsonObject object { { u"visualId"_s, visualId }, { u"type"_s, type } };
    for (auto it = members.begin(); it != members.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// The engine's navigation types.
constexpr int linkClicked = 0;
// Plain ints let the navigation rule be tested without the web engine's headers; the numbers must
// stay equal to the engine's own enum values, because allowNavigation() receives them as they are.
constexpr int typed = 1;
constexpr int formSubmitted = 2;
constexpr int backForward = 3;
constexpr int reload = 4;
constexpr int other = 5;
constexpr int redirect = 6;

} // namespace

class TestVisualHost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theBridgeTimerIsFiveSeconds()
    {
        InteractiveVisualHost host;
        host.setSource(localPackage());
        QCOMPARE(host.bridgeTimeout(), 5000);
        // Setting a source does not start the clock; only start() does, so a host may hold a
        // package for any time before its page is loaded.
        QVERIFY(!host.waiting());
        host.start();
        QVERIFY(host.waiting());
    }

    void aPageThatNeverSaysReadyTimesOut()
    {
        InteractiveVisualHost host;
        host.setSource(localPackage());
        // Set before start() so that the short time applies to this run. The check below polls for
        // up to five seconds by default, far longer than 50 ms.
        host.setBridgeTimeout(50);
        host.start();
        QTRY_COMPARE(host.errorReason(), u"bridgeTimeout"_s);
        QVERIFY(!host.ready());
        QVERIFY(host.errorDetails().isEmpty());
        // For good: a late ready changes nothing.
        host.receive(message(u"ready"_s));
        // The timeout is final here because the host has no earlier frame to show; a chart with a
        // kept frame behaves differently, as a later test shows.
        QVERIFY(!host.ready());
        QCOMPARE(host.errorReason(), u"bridgeTimeout"_s);
    }

    void aReadyBeforeTheTimerStays()
    {
        // Ready at any time before the timer (4 s of 5 in the app) stops it for good.
        InteractiveVisualHost host;
        host.setSource(localPackage());
        host.setBridgeTimeout(200);
        host.start();
        // 150 ms leaves the 200 ms timer still running when ready arrives. The 400 ms wait further
        // down then passes the moment at which it would have fired.
        QTest::qWait(150);
        host.receive(message(u"ready"_s));
        QVERIFY(host.ready());
        QVERIFY(!host.waiting());
        QTest::qWait(400);
        QVERIFY(host.errorReason().isEmpty());
        QVERIFY(host.ready());
    }

    // Each row lists reports sent in order, the height expected after each, and how many of them
    // changed it. A report is first brought within the bounds, 80 to 1200 unless the package sets
    // its own, and then compared with the current height.
    void heightsFollowThePageWithinBounds_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QList<double>>("reports");
        QTest::addColumn<QList<double>>("heights");
        QTest::addColumn<int>("changes");
        QTest::newRow("local without bounds") << localPackage() << QList<double> { 10, 5000 } << QList<double> { 80, 1200 } << 2;
        // Starting at 300: 100 is raised to 200, then 399 is taken as it is. 700 is lowered to
        // 400, which is only 1 away from 399, so the height stays and the count ends at 2.
        QTest::newRow("own bounds") << localPackage({ { u"minHeight"_s, 200 }, { u"maxHeight"_s, 400 } })
                                    << QList<double> { 100, 399, 700 } << QList<double> { 200, 399, 399 } << 2;
        QTest::newRow("1.5 away changes nothing") << localPackage() << QList<double> { 301.5, 298.5 }
                                                  << QList<double> { 300, 300 } << 0;
        // 302 is exactly 2 away from 300 and is taken. 300.5 is then measured from 302, not from
        // the first height, and at 1.5 away it is dropped.
        QTest::newRow("2 away changes") << localPackage() << QList<double> { 302, 300.5 } << QList<double> { 302, 302 } << 1;
        QTest::newRow("chart") << chartPackage() << QList<double> { 40, 2000, 600 } << QList<double> { 80, 1200, 600 } << 3;
    }
    void heightsFollowThePageWithinBounds()
    {
        QFETCH(QString, package);
        QFETCH(QList<double>, reports);
        QFETCH(QList<double>, heights);
        QFETCH(int, changes);
        InteractiveVisualHost host;
        host.setSource(package);
        // The rows mix local packages and charts, whose ids differ, so the id comes from the host;
        // a wrong one would have every report ignored.
        const QString id = host.visualId();
        // Attached after setSource(), so the count covers only changes that come from reports.
        QSignalSpy byPage(&host, &InteractiveVisualHost::heightChangedByPage);
        for (qsizetype i = 0; i < reports.size(); ++i) {
            host.receive(message(u"height"_s, { { u"value"_s, reports[i] } }, id));
            // Checked after each report, not just at the end, because every result is the base
            // that the next report is compared with.
            QCOMPARE(host.height(), heights[i]);
        }
        QCOMPARE(byPage.size(), changes);
    }

    // Runs one host through the whole exchange in an order that matters: ignored messages first,
    // then those that leave it usable, then the error that ends it.
    void theBridgeTable()
    {
        InteractiveVisualHost host;
        host.setSource(localPackage());
        host.start();
        QSignalSpy scroll(&host, &InteractiveVisualHost::scrollRequested);

        // Another visual's messages, and malformed ones, are not heard.
        host.receive(message(u"error"_s, { { u"message"_s, u"x"_s } }, u"other"_s));
        host.receive(message(u"ready"_s, {}, u"other"_s));
        host.receive(QJsonValue(u"ready"_s));
        // The value is the string "400", not a number, so it is dropped instead of converted; the
        // height is still 300 below.
        host.receive(message(u"height"_s, { { u"value"_s, u"400"_s } }));
        host.receive(message(u"teleport"_s));
        QVERIFY(!host.ready());
        QVERIFY(host.errorReason().isEmpty());
        QCOMPARE(host.height(), 300.0);

        host.receive(message(u"scroll"_s, { { u"deltaY"_s, -48 } }));
        QCOMPARE(scroll.size(), 1);
        QCOMPARE(scroll.at(0).at(0).toDouble(), -48.0);
        // An expected log line must be announced before the call that prints it. Qt Test fails the
        // function if the line never comes, so this also checks the exact text, including the
        // payload as compact JSON.
        QTest::ignoreMessage(QtDebugMsg, "[visual-inline] event click payload={\"x\":1}");
        host.receive(message(u"event"_s, { { u"name"_s, u"click"_s }, { u"payload"_s, QJsonObject { { u"x"_s, 1 } } } }));
        QTest::ignoreMessage(QtDebugMsg, "[visual-inline log/warn] careful");
        host.receive(message(u"log"_s, { { u"level"_s, u"warn"_s }, { u"message"_s, u"careful"_s } }));
        host.receive(message(u"ready"_s));
        QVERIFY(host.ready());
        QVERIFY(!host.waiting());

        // Being ready doesn't protect the host: an error reported later still fails it, with the
        // page's own message kept as the details.
        host.receive(message(u"error"_s, { { u"message"_s, u"boot threw: nope"_s } }));
        QCOMPARE(host.errorReason(), u"runtimeError"_s);
        QCOMPARE(host.errorDetails(), u"boot threw: nope"_s);
        // Failed is final: nothing afterwards is heard.
        host.receive(message(u"error"_s, { { u"message"_s, u"second"_s } }));
        host.receive(message(u"height"_s, { { u"value"_s, 600 } }));
        QCOMPARE(host.errorDetails(), u"boot threw: nope"_s);
        QCOMPARE(host.height(), 300.0);
    }

    void afterDisposeNothingIsHeard()
    {
        InteractiveVisualHost host;
        host.setSource(localPackage());
        host.setBridgeTimeout(50);
        host.start();
        // Disposed while the 50 ms timer is running. The 150 ms wait below would let a timer that
        // was still alive set bridgeTimeout.
        host.dispose();
        QVERIFY(!host.waiting());
        host.receive(message(u"ready"_s));
        host.receive(message(u"error"_s, { { u"message"_s, u"late"_s } }));
        QTest::qWait(150);
        QVERIFY(!host.ready());
        QVERIFY(host.errorReason().isEmpty());
    }

    // Views that go together give their memory back once, a moment after the last of them.
    void disposedViewsGiveTheirMemoryBackOnce()
    {
#if !defined(__GLIBC__)
        QSKIP("only the GNU C library can hand freed pages back");
#endif
        // The counter belongs to the process, not to a host, so the test compares with its value
        // at the start instead of with zero.
        const int before = freedMemoryReleases();
        InteractiveVisualHost chart;
        chart.setSource(chartPackage());
        InteractiveVisualHost local;
        local.setSource(localPackage());
        chart.dispose();
        local.dispose();
        // Nothing is released inside dispose() itself; the delay is what lets two disposals close
        // together share one release.
        QCOMPARE(freedMemoryReleases(), before);
        QTRY_COMPARE_WITH_TIMEOUT(freedMemoryReleases(), before + 1, 5000);
        // Waits on after the first release so that a second one, from the other host, would have
        // time to show up in the count.
        QTest::qWait(1500);
        QCOMPARE(freedMemoryReleases(), before + 1);
    }

    // The page reaches the host through callHandler() with a handler name. The same ready message
    // is sent under two names, so the name alone explains the different outcome.
    void theBridgeObjectOnlyPassesTheVisualHandler()
    {
        InteractiveVisualHost host;
        host.setSource(localPackage());
        auto* bridge = qobject_cast<VisualBridge*>(host.bridge());
        QVERIFY(bridge);
        bridge->callHandler(u"something_else"_s, message(u"ready"_s));
        QVERIFY(!host.ready());
        bridge->callHandler(u"orvane_visual"_s, message(u"ready"_s));
        QVERIFY(host.ready());
    }

    // A refused source leaves a reason and an empty kind; an accepted one leaves no reason and a
    // kind. Each row therefore fills one of the last two columns.
    void refusedPackagesCarryTheirReason_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("kind");
        QTest::newRow("not json") << u"visualpackage"_s << u"{ nope"_s << u"schemaInvalid"_s << QString();
        QTest::newRow("svg") << u"visualpackage"_s << u"{\"kind\":\"svg\"}"_s << u"unsupportedKind"_s << QString();
        QTest::newRow("legacy elsewhere") << u"html-url"_s << u"https://evil.example/x"_s << u"forbiddenOrigin"_s << QString();
        // The spaces around the address are deliberate: it must be trimmed before its origin is
        // checked. The host name comes from the codec, so the row follows the allowed origin if
        // that changes.
        QTest::newRow("legacy allowed") << u"html-url"_s
                                        << u" https://"_s + visuals::VisualPackageCodec::allowedOriginHost() + u"/x "_s
                                        << QString() << u"remote"_s;
        QTest::newRow("chart") << u"visualpackage"_s << chartPackage() << QString() << u"chart"_s;
    }
    void refusedPackagesCarryTheirReason()
    {
        QFETCH(QString, language);
        QFETCH(QString, source);
        QFETCH(QString, reason);
        QFETCH(QString, kind);
        InteractiveVisualHost host;
        host.setLanguage(language);
        host.setSource(source);
        QCOMPARE(host.errorReason(), reason);
        QCOMPARE(host.kind(), kind);
        // A bare address carries no estimatedHeight, so a remote visual starts at a fixed 800.
        if (kind == u"remote"_s)
            QCOMPARE(host.height(), 800.0);
        // start() is called for refused sources as well: it must not set the timer going, or
        // bridgeTimeout could later follow a reason already given.
        host.start();
        QCOMPARE(host.waiting(), reason.isEmpty());
    }

    void onlyTheHostsOwnLoadsNavigate()
    {
        InteractiveVisualHost local;
        local.setSource(localPackage());
        const QUrl page = local.pageUrl();
        QCOMPARE(page, visuals::visualRuntimePageUrl());
        // The host's own load may arrive as typed or as other. The same address is refused for the
        // remaining types, so matching the address is not enough.
        QVERIFY(local.allowNavigation(page, typed, true));
        QVERIFY(local.allowNavigation(page, other, true));
        for (const int type : { linkClicked, formSubmitted, backForward, reload, redirect }) {
            // Inside the loop because an announced message is used up by one match; the five
            // refusals print five lines.
            QTest::ignoreMessage(QtDebugMsg, "[visual-inline] cancelled nav to orvane-visual://runtime/visual_runtime.html");
            QVERIFY2(!local.allowNavigation(page, type, true), qPrintable(QString::number(type)));
        }
        QTest::ignoreMessage(QtDebugMsg, "[visual-inline] cancelled nav to https://evil.example/");
        QVERIFY(!local.allowNavigation(QUrl(u"https://evil.example/"_s), other, true));
        QTest::ignoreMessage(QtDebugMsg, "[visual-inline] cancelled nav to orvane-visual://runtime/visual_runtime.html");
        // Same address and type as an accepted load above; only the last argument differs, and
        // that is enough to refuse it.
        QVERIFY(!local.allowNavigation(page, other, false));

        InteractiveVisualHost remote;
        remote.setLanguage(u"html-url"_s);
        const QString allowed = u"https://"_s + visuals::VisualPackageCodec::allowedOriginHost();
        remote.setSource(allowed + u"/chart"_s);
        QVERIFY(remote.allowNavigation(QUrl(allowed + u"/chart"_s), typed, true));
        // A remote page may be redirected, unlike the local one, and the address with a trailing
        // slash counts as allowed. The refusals below show that a redirect to another origin, or a
        // followed link within the allowed origin, is still cancelled.
        QVERIFY(remote.allowNavigation(QUrl(allowed + u"/chart/"_s), redirect, true));
        QTest::ignoreMessage(QtDebugMsg, "[visual-inline] cancelled nav to https://evil.example/");
        QVERIFY(!remote.allowNavigation(QUrl(u"https://evil.example/"_s), redirect, true));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(u"[visual-inline] cancelled nav to "_s + allowed + u"/other"_s));
        QVERIFY(!remote.allowNavigation(QUrl(allowed + u"/other"_s), linkClicked, true));
    }

    // The host builds its scripts as text, so these checks compare exact fragments; a change in
    // key order or spacing of the boot call would show here.
    void scriptsForThePage()
    {
        InteractiveVisualHost host;
        host.setSource(chartPackage());
        const QString boot = host.bootScript({ { u"dark"_s, true } });
        QVERIFY(boot.contains(u"window.OrvaneVisualBoot({\"visualId\":\"c1\",\"kind\":\"echarts_spec\""_s));
        // A throw during boot is reported with this prefix, which matches the error text used in
        // the bridge test above.
        QVERIFY(boot.contains(u"'boot threw: '"_s));
        QVERIFY(boot.contains(u"\"type\":\"theme\""_s));
        QVERIFY(boot.contains(u"document.title = \"t\";"_s));
        // The title is text to the page, whatever it holds.
        InteractiveVisualHost quoted;
        QJsonObject package = QJsonDocument::fromJson(chartPackage().toUtf8()).object();
        package.insert(u"title"_s, u"a\"b'</script>\n\\"_s);
        // Setting the title through a JSON object lets the serializer do the package's own
        // escaping, so the test covers only the escaping done by bootScript().
        quoted.setSource(QString::fromUtf8(QJsonDocument(package).toJson(QJsonDocument::Compact)));
        // In the script the quote and the backslash are each escaped and the line break has become
        // a space. Left raw, the quote would end the string early and the rest of the title would
        // run as code.
        QVERIFY(quoted.bootScript({}).contains(u"document.title = \"a\\\"b'</script> \\\\\";"_s));
        QCOMPARE(host.disposeScript(), u"try { window.OrvaneVisualCommand({ visualId: \"c1\", type: 'dispose' }); } catch (e) {}"_s);

        InteractiveVisualHost remote;
        remote.setLanguage(u"html-url"_s);
        remote.setSource(u"https://"_s + visuals::VisualPackageCodec::allowedOriginHost() + u"/x"_s);
        // A remote page is loaded from its own address and gets no boot script from the host.
        QVERIFY(remote.bootScript({}).isEmpty());
    }

    void onlyAChartsOwnPngIsKeptAsItsFrame()
    {
        InteractiveVisualHost host;
        host.setSource(chartPackage());
        // Must run before any test keeps a frame for this chart, because hosts given the same
        // chart share it, as shown below. Qt Test runs the slots in the order they are declared.
        QVERIFY(!host.hasSnapshot());
        // The second entry has the right data prefix and is still refused, so the content must
        // really be an image and not just be labelled as one.
        for (const QString& bad : { u"data:text/html;base64,PGgxPg=="_s, u"data:image/png;base64,bm90IGEgcG5n"_s,
                 u"https://example.org/frame.png"_s, QString() })
            host.keepSnapshot(bad);
        QVERIFY(!host.hasSnapshot());
        QImage frame(40, 20, QImage::Format_ARGB32);
        frame.fill(Qt::red);
        QByteArray png;
        // The buffer writes straight into png, which must outlive it; png holds the encoded image
        // once save() returns.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "PNG");
        // Reported before the frame is kept, and 13 away from the starting 320, so it is taken as
        // the height that the second host finds.
        host.receive(QJsonObject { { u"visualId"_s, u"c1"_s }, { u"type"_s, u"height"_s }, { u"value"_s, 333 } });
        host.keepSnapshot(QString(u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64())));
        QVERIFY(host.hasSnapshot());
        QVERIFY(host.snapshotSource().startsWith(u"image://orvane-visual-snapshot/"_s));
        // The same chart again starts at the height it had.
        InteractiveVisualHost again;
        // Nothing but the source is given to this host: the frame and the height of 333 are found
        // from the package, in place of its estimate of 320.
        again.setSource(chartPackage());
        QVERIFY(again.hasSnapshot());
        QCOMPARE(again.height(), 333.0);
        // Self-contained packages keep none.
        InteractiveVisualHost local;
        local.setSource(localPackage());
        // The same valid image that the chart accepted, so the refusal here comes from the kind of
        // package and not from the data.
        local.keepSnapshot(QString(u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64())));
        QVERIFY(!local.hasSnapshot());
        QVERIFY(local.snapshotScript().isEmpty());
    }

    // A chart drawn before comes back as its last frame; a page slow to say ready again keeps
    // that frame instead of the error card, takes over when it is ready, and an error it reports
    // still shows.
    void aChartSeenBeforeKeepsItsFrameWhileItsPageIsSlow()
    {
        InteractiveVisualHost first;
        first.setSource(chartPackage());
        QImage frame(40, 20, QImage::Format_ARGB32);
        frame.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "PNG");
        first.keepSnapshot(QString(u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64())));
        QVERIFY(first.hasSnapshot());

        InteractiveVisualHost again;
        again.setSource(chartPackage());
        again.setBridgeTimeout(50);
        again.start();
        // Six times the bridge timeout, so the timer has certainly run out before the checks.
        QTest::qWait(300);
        QVERIFY(again.errorReason().isEmpty());
        QVERIFY(again.hasSnapshot());
        // Ready is still accepted after the timeout, which a host without a frame would ignore:
        // the slow page was never marked as failed.
        again.receive(QJsonObject { { u"visualId"_s, u"c1"_s }, { u"type"_s, u"ready"_s } });
        QVERIFY(again.ready());

        InteractiveVisualHost failing;
        failing.setSource(chartPackage());
        failing.setBridgeTimeout(50);
        failing.start();
        QTest::qWait(300);
        // Sent after the timeout on purpose: the kept frame hides only slowness, and the host must
        // go on listening for a real error.
        failing.receive(QJsonObject { { u"visualId"_s, u"c1"_s }, { u"type"_s, u"error"_s }, { u"message"_s, u"boom"_s } });
        QVERIFY(!failing.errorReason().isEmpty());
    }

    // The page's policy lets a script run only if it carries the nonce, so the value must be new
    // for every page and identical in the policy and on the script elements.
    void theRuntimePage()
    {
        const QByteArray nonce = visuals::VisualRuntimeAssets::newNonce();
        QVERIFY(nonce.size() >= 22);
        QVERIFY(visuals::VisualRuntimeAssets::newNonce() != nonce);
        const QByteArray page = visuals::VisualRuntimeAssets::wrappedHtml(nonce);
        QVERIFY(page.contains("script-src 'nonce-" + nonce + "'"));
        QVERIFY(page.contains("<script nonce=\"" + nonce + "\" src=\"echarts.min.js\"></script>"));
        QVERIFY(page.contains("window.OrvaneVisualBoot"));
        // The runtime is written into the page itself while the chart library stays a separate
        // file, hence one src attribute and not two.
        QVERIFY(!page.contains("src=\"visual_runtime.js\""));
        // A placeholder left behind would match no nonce, and the browser would refuse that
        // script.
        QVERIFY(!page.contains("{{NONCE}}"));
        // Only the two script elements of the page: the inlined runtime has no "</script" left.
        QCOMPARE(page.count("</script"), 2);
        // A size floor catches an empty or cut resource, which the search for the name alone might
        // not.
        QVERIFY(visuals::VisualRuntimeAssets::echarts().size() > 500000);
        QVERIFY(visuals::VisualRuntimeAssets::echarts().contains("echarts"));
    }
};

// Unlike the page rules, this needs more than a core application, as the host's frames are handled
// as images by Qt's GUI module.
QTEST_MAIN(TestVisualHost)
#include "tst_visual_host.moc"
