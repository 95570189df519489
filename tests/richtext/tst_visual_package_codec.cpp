/*
 * Checks which visual packages the codec accepts, what it fills in for absent fields, and which of
 * three rejection reasons it gives for the rest. Small valid JSON objects are built per package
 * kind, altered one field at a time, turned into text and parsed, so a rejection can be traced to
 * the altered field. Some rows break two things at once to fix the order of the checks: kind comes
 * before runtime version, and a remote package's origin before its visualId. Bare legacy URLs go
 * through a separate entry point, which yields a remote package under the same origin rule.
 */
#include "richtext/visuals/visual_package_codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace orvane::visuals;

// Needed so the enum can be stored in a QTest data column and fetched again by rejections().
Q_DECLARE_METATYPE(orvane::visuals::VisualPackageRejection)

namespace {

// Holds just the required fields. Bounds, data, interactions and permissions are left out on
// purpose, because localPackageDefaults() relies on their absence.
QJsonObject localPackage()
{
    return QJsonObject { { u"kind"_s, u"visual_package"_s }, { u"runtimeVersion"_s, 1 },
        { u"visualId"_s, u"v1"_s }, { u"title"_s, u"T"_s }, { u"estimatedHeight"_s, 320 },
        { u"html"_s, u"<div id=a></div>"_s }, { u"css"_s, u"div{}"_s }, { u"js"_s, u"boot()"_s } };
}

// Uses runtime version 2 where the other two builders use 1, so both accepted versions are
// exercised. The URL is a parameter because most remote rows differ only in it.
QJsonObject remotePackage(const QString& url)
{
    return QJsonObject { { u"kind"_s, u"remote_artifact"_s }, { u"runtimeVersion"_s, 2 },
        { u"visualId"_s, u"r1"_s }, { u"title"_s, u"T"_s }, { u"estimatedHeight"_s, 500 }, { u"url"_s, url } };
}

// The height has a fraction so that chartAndRemote() can show it is not rounded to an integer.
QJsonObject chartPackage()
{
    return QJsonObject { { u"kind"_s, u"echarts_spec"_s }, { u"runtimeVersion"_s, 1 },
        { u"visualId"_s, u"c1"_s }, { u"title"_s, u"T"_s }, { u"estimatedHeight"_s, 300.5 },
        { u"option"_s, QJsonObject { { u"series"_s, QJsonArray {} } } } };
}

QString text(const QJsonObject& json)
{
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

// Takes the object by value, so the caller's copy stays as it was and calls can be nested to
// change several fields. An undefined value means the key is removed, not set to null.
QJsonObject with(QJsonObject json, const QString& key, const QJsonValue& value)
{
    if (value.isUndefined())
        json.remove(key);
    else
        json.insert(key, value);
    return json;
}

QString allowed() { return u"https://"_s + VisualPackageCodec::allowedOriginHost() + u"/chart/1"_s; }

} // namespace

class TstVisualPackageCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rejections_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<VisualPackageRejection>("rejection");
        using R = VisualPackageRejection;
        const QJsonValue missing(QJsonValue::Undefined);
        QTest::newRow("not JSON") << u"{kind: visual"_s << R::schemaInvalid;
        QTest::newRow("JSON but a list") << u"[1,2]"_s << R::schemaInvalid;
        QTest::newRow("kind svg") << text(with(localPackage(), u"kind"_s, u"svg"_s)) << R::unsupportedKind;
        // Two faults in one package: the answer names the kind, so the kind must be checked before
        // the version.
        QTest::newRow("kind svg before a missing version")
            << text(with(with(localPackage(), u"kind"_s, u"svg"_s), u"runtimeVersion"_s, missing)) << R::unsupportedKind;
        // A kind of the wrong type counts as unsupported, not as a schema fault. The version
        // behaves alike: a string or a missing one is a runtime mismatch.
        QTest::newRow("kind not a string") << text(with(localPackage(), u"kind"_s, 3)) << R::unsupportedKind;
        QTest::newRow("version 3") << text(with(localPackage(), u"runtimeVersion"_s, 3)) << R::runtimeMismatch;
        QTest::newRow("version 0") << text(with(localPackage(), u"runtimeVersion"_s, 0)) << R::runtimeMismatch;
        // Written as raw text because QJsonDocument would print the number 2.0 as 2 and lose the
        // spelling under test. Equal in value is not enough: 2.0 and, in the next row, 1e0 are
        // refused although 2 and 1 are accepted. The other required fields are absent too, so the
        // version has to be judged before them.
        QTest::newRow("version 2.0") << u"{\"kind\":\"visual_package\",\"runtimeVersion\":2.0}"_s << R::runtimeMismatch;
        QTest::newRow("version 1e0") << u"{\"kind\":\"echarts_spec\",\"runtimeVersion\":1e0}"_s << R::runtimeMismatch;
        QTest::newRow("version as a string") << text(with(localPackage(), u"runtimeVersion"_s, u"1"_s)) << R::runtimeMismatch;
        QTest::newRow("version missing") << text(with(localPackage(), u"runtimeVersion"_s, missing)) << R::runtimeMismatch;
        QTest::newRow("local without css") << text(with(localPackage(), u"css"_s, missing)) << R::schemaInvalid;
        QTest::newRow("local with a numeric html") << text(with(localPackage(), u"html"_s, 5)) << R::schemaInvalid;
        QTest::newRow("local with data as a list") << text(with(localPackage(), u"data"_s, QJsonArray {})) << R::schemaInvalid;
        // One element of the wrong type rejects the whole package; it is not skipped while zoom is
        // kept.
        QTest::newRow("local with a non-string interaction")
            << text(with(localPackage(), u"interactions"_s, QJsonArray { u"zoom"_s, 1 })) << R::schemaInvalid;
        QTest::newRow("local with permissions not a list") << text(with(localPackage(), u"permissions"_s, u"all"_s)) << R::schemaInvalid;
        QTest::newRow("local with a string height") << text(with(localPackage(), u"estimatedHeight"_s, u"300"_s)) << R::schemaInvalid;
        QTest::newRow("local without title") << text(with(localPackage(), u"title"_s, missing)) << R::schemaInvalid;
        // The scheme is part of the origin rule, so the right host over http is still forbidden.
        QTest::newRow("remote over http on the allowed host")
            << text(remotePackage(u"http://"_s + VisualPackageCodec::allowedOriginHost() + u"/x"_s)) << R::forbiddenOrigin;
        // The missing visualId alone would give schemaInvalid, as a later row on the allowed host
        // shows. Getting forbiddenOrigin here means the origin is checked first.
        QTest::newRow("remote on another host without a visualId")
            << text(with(remotePackage(u"https://evil.example/x"_s), u"visualId"_s, missing)) << R::forbiddenOrigin;
        // The allowed host is only the beginning of this one, so the rule must compare whole hosts
        // and not prefixes.
        QTest::newRow("remote on a look-alike host")
            << text(remotePackage(u"https://"_s + VisualPackageCodec::allowedOriginHost() + u".evil.example/x"_s)) << R::forbiddenOrigin;
        QTest::newRow("remote with a user name and password")
            << text(remotePackage(u"https://u:p@"_s + VisualPackageCodec::allowedOriginHost() + u"/x"_s)) << R::forbiddenOrigin;
        QTest::newRow("remote with a user name")
            << text(remotePackage(u"https://u@"_s + VisualPackageCodec::allowedOriginHost() + u"/x"_s)) << R::forbiddenOrigin;
        QTest::newRow("remote without url") << text(with(remotePackage(allowed()), u"url"_s, missing)) << R::schemaInvalid;
        // The space in the host makes the URL invalid, so there is no origin to judge and the
        // answer is a schema fault, not a forbidden origin.
        QTest::newRow("remote with an unparsable url") << text(remotePackage(u"https://exa mple.org/"_s)) << R::schemaInvalid;
        QTest::newRow("remote allowed but without visualId")
            << text(with(remotePackage(allowed()), u"visualId"_s, missing)) << R::schemaInvalid;
        QTest::newRow("chart option as a list") << text(with(chartPackage(), u"option"_s, QJsonArray {})) << R::schemaInvalid;
        QTest::newRow("chart option missing") << text(with(chartPackage(), u"option"_s, missing)) << R::schemaInvalid;
        QTest::newRow("chart without height") << text(with(chartPackage(), u"estimatedHeight"_s, missing)) << R::schemaInvalid;
    }
    void rejections()
    {
        QFETCH(QString, json);
        QFETCH(VisualPackageRejection, rejection);
        const VisualPackageParseResult result = VisualPackageCodec::parse(json);
        // Comes first because QVERIFY leaves the function when it fails, so rejection() is not
        // asked of a successful result.
        QVERIFY(result.isFailure());
        QCOMPARE(result.rejection(), rejection);
    }

    void localPackageDefaults()
    {
        const auto result = VisualPackageCodec::parse(text(localPackage()));
        QVERIFY(!result.isFailure());
        // std::get throws if the variant holds another kind, so this line also checks that the
        // kind was mapped to the right type.
        const auto& local = std::get<LocalVisualPackage>(result.package());
        QCOMPARE(local.visualId, u"v1"_s);
        QCOMPARE(titleOf(result.package()), u"T"_s);
        QCOMPARE(local.estimatedHeight, 320.0);
        // The JSON names no bounds, so 80 and 1200 come from the defaults. The second half of the
        // test replaces both with its own values.
        QCOMPARE(local.minHeight, 80.0);
        QCOMPARE(local.maxHeight, 1200.0);
        QVERIFY(local.data.isEmpty());
        QVERIFY(local.interactions.isEmpty());

        QJsonObject full = localPackage();
        full.insert(u"minHeight"_s, 100);
        full.insert(u"maxHeight"_s, 640.5);
        // The nested runtimeVersion of 2.5 is page data and must not be taken for the package's
        // own. Keys are written sorted, so data precedes the real runtimeVersion in the text, and
        // a plain search for the name would meet 2.5 first and reject the package.
        full.insert(u"data"_s, QJsonObject { { u"n"_s, 1 }, { u"runtimeVersion"_s, 2.5 } });
        // The repeated zoom is accepted and collapses: three entries become a set of two.
        full.insert(u"interactions"_s, QJsonArray { u"zoom"_s, u"zoom"_s, u"hover"_s });
        full.insert(u"permissions"_s, QJsonArray { u"clipboard"_s });
        // Replaces the 1 from localPackage(), showing that a local package may carry version 2 as
        // well.
        full.insert(u"runtimeVersion"_s, 2);
        const auto fullResult = VisualPackageCodec::parse(text(full));
        QVERIFY(!fullResult.isFailure());
        const auto& fullLocal = std::get<LocalVisualPackage>(fullResult.package());
        QCOMPARE(fullLocal.minHeight, 100.0);
        QCOMPARE(fullLocal.maxHeight, 640.5);
        QCOMPARE(fullLocal.data.value(u"n"_s).toInt(), 1);
        QCOMPARE(fullLocal.interactions, (QSet<QString> { u"zoom"_s, u"hover"_s }));
    }

    void chartAndRemote()
    {
        const auto chart = VisualPackageCodec::parse(text(chartPackage()));
        QVERIFY(!chart.isFailure());
        QCOMPARE(std::get<EChartsVisualPackage>(chart.package()).estimatedHeight, 300.5);
        QVERIFY(std::get<EChartsVisualPackage>(chart.package()).option.contains(u"series"_s));
        QCOMPARE(titleOf(chart.package()), u"T"_s);

        const auto remote = VisualPackageCodec::parse(text(remotePackage(allowed())));
        QVERIFY(!remote.isFailure());
        QCOMPARE(std::get<RemoteVisualPackage>(remote.package()).url, QUrl(allowed()));
        QCOMPARE(visualIdOf(remote.package()), u"r1"_s);
        QCOMPARE(titleOf(remote.package()), u"T"_s);
    }

    // A legacy link is just a URL, so the fields a remote package needs besides it are made up by
    // the codec: a height of 800 and an id derived from the URL.
    void legacyUrl()
    {
        // Surrounding blanks and the line break are trimmed before parsing; the url compared below
        // has none of them.
        const auto accepted = VisualPackageCodec::parseLegacyHtmlUrl(u"  "_s + allowed() + u" \n"_s);
        QVERIFY(!accepted.isFailure());
        const auto& remote = std::get<RemoteVisualPackage>(accepted.package());
        QCOMPARE(remote.estimatedHeight, 800.0);
        QCOMPARE(remote.url, QUrl(allowed()));
        QVERIFY(remote.visualId.startsWith(u"legacy-"_s));
        bool decimal = false;
        // Skips the 7 characters of "legacy-". The conversion sets the flag to false if the rest
        // is empty, is not a decimal number or does not fit in 64 bits.
        remote.visualId.mid(7).toULongLong(&decimal);
        QVERIFY(decimal);
        // Stable: the same URL gives the same id, another URL another one.
        QCOMPARE(visualIdOf(VisualPackageCodec::parseLegacyHtmlUrl(allowed()).package()), remote.visualId);
        // The query takes part in the id, so two links that differ only after the question mark do
        // not share one.
        QVERIFY(visualIdOf(VisualPackageCodec::parseLegacyHtmlUrl(allowed() + u"?b"_s).package()) != remote.visualId);

        QCOMPARE(VisualPackageCodec::parseLegacyHtmlUrl(u"https://evil.example/x"_s).rejection(), VisualPackageRejection::forbiddenOrigin);
        QCOMPARE(VisualPackageCodec::parseLegacyHtmlUrl(u"http://"_s + VisualPackageCodec::allowedOriginHost()).rejection(),
            VisualPackageRejection::forbiddenOrigin);
        QCOMPARE(VisualPackageCodec::parseLegacyHtmlUrl(u"https://u:p@"_s + VisualPackageCodec::allowedOriginHost() + u"/x"_s)
                     .rejection(),
            VisualPackageRejection::forbiddenOrigin);
        QCOMPARE(VisualPackageCodec::parseLegacyHtmlUrl(u"https://exa mple.org"_s).rejection(), VisualPackageRejection::schemaInvalid);
        // Nothing is left after trimming, which is reported as a schema fault and not as a
        // forbidden origin.
        QCOMPARE(VisualPackageCodec::parseLegacyHtmlUrl(u"   "_s).rejection(), VisualPackageRejection::schemaInvalid);
    }
};

// Runs on a QCoreApplication, without a GUI; parsing JSON and URLs needs no display.
QTEST_GUILESS_MAIN(TstVisualPackageCodec)
#include "tst_visual_package_codec.moc"
