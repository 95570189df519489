/*
 * Turns JSON text, or a bare URL, into one of three package structs or a rejection code. parse()
 * stops at the first check that fails, then hands the top-level object to one reader per kind; the
 * readers share readCommon() for the id, height and title. Both ways to a remote package pass the
 * same origin test, which lives in the request policy and takes its host from allowedOriginHost()
 * here, so the two files depend on each other. Nothing is kept between calls.
 */
#include "visual_package_codec.h"

#include "visual_request_policy.h"
#include "visual_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace orvane::visuals {

namespace {

using Rejection = VisualPackageRejection;

/// The raw text of a member's value in the top-level object of a JSON text (the last one when
/// the key repeats). The JSON reader turns 2.0 into the integer 2, but a version must be
/// written as an integer, so the token itself decides.
QStringView rawTopLevelValue(QStringView json, QStringView key)
{
    // Walks the text once, tracking nesting depth and the last string seen. In
    // {"data":{"runtimeVersion":1},"runtimeVersion":2} the inner colon is met at depth 2 and
    // passed over, the outer one at depth 1, so the result is "2". The view points into `json`,
    // which must outlive it.
    QStringView found;
    int depth = 0;
    qsizetype lastKeyBegin = -1;
    qsizetype lastKeyEnd = -1;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const QChar c = json.at(i);
        // Strings are skipped whole, so a brace or colon inside one changes neither the depth nor
        // the match.
        if (c == u'"') {
            const qsizetype begin = i;
            for (++i; i < json.size() && json.at(i) != u'"'; ++i) {
                // Steps over the escaped character too; otherwise \" would end the string early.
                if (json.at(i) == u'\\')
                    ++i;
            }
            // String values are recorded as well as keys, but in valid JSON the last string before
            // a colon is its key.
            lastKeyBegin = begin + 1;
            lastKeyEnd = i;
        } else if (c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u'}' || c == u']') {
            --depth;
        } else if (c == u':' && depth == 1 && lastKeyBegin >= 0
            && json.mid(lastKeyBegin, lastKeyEnd - lastKeyBegin) == key) {
            qsizetype begin = i + 1;
            while (begin < json.size() && json.at(begin).isSpace())
                ++begin;
            qsizetype end = begin;
            while (end < json.size() && !json.at(end).isSpace() && json.at(end) != u',' && json.at(end) != u'}')
                ++end;
            // The scan goes on after a match, which is how a later duplicate replaces this one.
            found = json.mid(begin, end - begin);
        }
    }
    return found;
}

// The parsed value must be a number and its written token must hold only digits or a minus sign.
// So 2 gives 2, while 2.0 and 2e0 give nullopt, as does the string "2". A token such as -1 passes
// here and is refused by the range check in parse().
std::optional<qint64> integerVersion(const QJsonValue& value, QStringView json)
{
    if (!value.isDouble())
        return std::nullopt;
    const QStringView token = rawTopLevelValue(json, u"runtimeVersion");
    const bool integral = !token.isEmpty() && std::all_of(token.begin(), token.end(), [](QChar c) {
        return c.isDigit() || c == u'-';
    });
    if (!integral)
        return std::nullopt;
    return value.toInteger();
}

// Forwards to the rule that also governs web view requests, so a URL accepted here is judged the
// same way when its page loads.
bool isOnAllowedOrigin(const QUrl& url) { return isOnAllowedVisualOrigin(url); }

// An empty array counts as a string list, since all_of holds for no items.
bool isStringList(const QJsonValue& value)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    return std::all_of(array.begin(), array.end(), [](const QJsonValue& item) { return item.isString(); });
}

/// The members every kind carries; false when one is missing or of the wrong type.
struct Common {
    QString visualId;
    double estimatedHeight = 0;
    QString title;
};
// A missing member reads as undefined and so fails its type test. Only types are checked: an empty
// string or a height of 0 is accepted.
std::optional<Common> readCommon(const QJsonObject& json)
{
    const QJsonValue visualId = json.value("visualId"_L1);
    const QJsonValue title = json.value("title"_L1);
    const QJsonValue height = json.value("estimatedHeight"_L1);
    if (!visualId.isString() || !title.isString() || !height.isDouble())
        return std::nullopt;
    return Common { visualId.toString(), height.toDouble(), title.toString() };
}

/// Optional members may be absent or null; present with another type is a schema error.
bool isAbsent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

VisualPackageParseResult readLocal(const QJsonObject& json)
{
    const std::optional<Common> common = readCommon(json);
    const QJsonValue html = json.value("html"_L1);
    const QJsonValue css = json.value("css"_L1);
    const QJsonValue js = json.value("js"_L1);
    if (!common || !html.isString() || !css.isString() || !js.isString())
        return Rejection::schemaInvalid;
    LocalVisualPackage package;
    package.visualId = common->visualId;
    package.estimatedHeight = common->estimatedHeight;
    package.title = common->title;
    package.html = html.toString();
    package.css = css.toString();
    package.js = js.toString();

    const QJsonValue data = json.value("data"_L1);
    const QJsonValue minHeight = json.value("minHeight"_L1);
    const QJsonValue maxHeight = json.value("maxHeight"_L1);
    const QJsonValue interactions = json.value("interactions"_L1);
    // Checked for its type only; the package has no member that carries it.
    const QJsonValue permissions = json.value("permissions"_L1);
    // One optional member of the wrong type refuses the whole package: "minHeight": "80" is a
    // schema error, while "minHeight": null yields 80.
    if ((!isAbsent(data) && !data.isObject()) || (!isAbsent(minHeight) && !minHeight.isDouble())
        || (!isAbsent(maxHeight) && !maxHeight.isDouble())
        || (!isAbsent(interactions) && !isStringList(interactions))
        || (!isAbsent(permissions) && !isStringList(permissions)))
        return Rejection::schemaInvalid;
    package.data = data.toObject();
    package.minHeight = minHeight.toDouble(80);
    package.maxHeight = maxHeight.toDouble(1200);
    // An absent list converts to an empty array, and the set folds repeated names into one.
    for (const QJsonValue item : interactions.toArray())
        package.interactions.insert(item.toString());
    return VisualPackage(std::move(package));
}

VisualPackageParseResult readECharts(const QJsonObject& json)
{
    const QJsonValue option = json.value("option"_L1);
    if (!option.isObject())
        return Rejection::schemaInvalid; // "echarts_spec: option must be an object"
    const std::optional<Common> common = readCommon(json);
    if (!common)
        return Rejection::schemaInvalid;
    return VisualPackage(EChartsVisualPackage { common->visualId, common->estimatedHeight, option.toObject(), common->title });
}

// The URL is judged before the common members, so a page on another host reports forbiddenOrigin
// even when its title is missing too.
VisualPackageParseResult readRemote(const QJsonObject& json)
{
    const QJsonValue urlValue = json.value("url"_L1);
    if (!urlValue.isString())
        return Rejection::schemaInvalid;
    // Strict mode makes a malformed address invalid instead of having Qt repair it.
    const QUrl url(urlValue.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return Rejection::schemaInvalid;
    if (!isOnAllowedOrigin(url))
        return Rejection::forbiddenOrigin;
    const std::optional<Common> common = readCommon(json);
    if (!common)
        return Rejection::schemaInvalid;
    return VisualPackage(RemoteVisualPackage { common->visualId, common->estimatedHeight, url, common->title });
}

/// A stable decimal hash of the URL text (32-bit FNV-1a over its UTF-8).
QString legacyHash(const QString& text)
{
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // The cast matters where char is signed: byte 0xC3 would widen to 0xFFFFFFC3 and disturb
        // the upper 24 bits. The multiplication then wraps modulo 2^32 by design of the unsigned
        // type.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return QString::number(hash);
}

} // namespace

QString VisualPackageCodec::allowedOriginHost()
{
    // No length is passed, so the constant has to be null-terminated.
    return QString::fromUtf16(build::visualOriginHost);
}

VisualPackageParseResult VisualPackageCodec::parse(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Rejection::schemaInvalid;
    const QJsonObject json = document.object();

    const QJsonValue kind = json.value("kind"_L1);
    // A kind that is missing or not a string ends as unsupportedKind, not schemaInvalid.
    const QString kindName = kind.toString();
    if (!kind.isString()
        || (kindName != "visual_package"_L1 && kindName != "remote_artifact"_L1 && kindName != "echarts_spec"_L1))
        return Rejection::unsupportedKind;

    // The original text goes along with the parsed value because the object no longer shows how
    // the number was written. A missing version is a runtimeMismatch, as is 3.
    const std::optional<qint64> version = integerVersion(json.value("runtimeVersion"_L1), text);
    if (!version || (*version != 1 && *version != 2))
        return Rejection::runtimeMismatch;

    if (kindName == "visual_package"_L1)
        return readLocal(json);
    if (kindName == "echarts_spec"_L1)
        return readECharts(json);
    // Only remote_artifact is left, because the kind check above admits three names; a new kind
    // needs a branch before this line.
    return readRemote(json);
}

VisualPackageParseResult VisualPackageCodec::parseLegacyHtmlUrl(const QString& text)
{
    // The id is hashed from the trimmed text, so blanks around the same URL do not change it.
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !url.isValid())
        return Rejection::schemaInvalid;
    if (!isOnAllowedOrigin(url))
        return Rejection::forbiddenOrigin;
    return VisualPackage(RemoteVisualPackage { u"legacy-"_s + legacyHash(trimmed), 800, url, QString() });
}

QString visualIdOf(const VisualPackage& package)
{
    // The generic lambda compiles only while every package struct has this member, so a new
    // alternative needs it too.
    return std::visit([](const auto& p) { return p.visualId; }, package);
}

double estimatedHeightOf(const VisualPackage& package)
{
    return std::visit([](const auto& p) { return p.estimatedHeight; }, package);
}

QString titleOf(const VisualPackage& package)
{
    return std::visit([](const auto& p) { return p.title; }, package);
}

QString rejectionName(VisualPackageRejection rejection)
{
    switch (rejection) {
    case VisualPackageRejection::schemaInvalid:
        return u"schemaInvalid"_s;
    case VisualPackageRejection::unsupportedKind:
        return u"unsupportedKind"_s;
    case VisualPackageRejection::runtimeMismatch:
        return u"runtimeMismatch"_s;
    case VisualPackageRejection::forbiddenOrigin:
        return u"forbiddenOrigin"_s;
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace orvane::visuals
