/*
 * Translates between a visual's page and the host: JSON values from the page become typed messages
 * with the id of their visual, and a package becomes the JSON text its page boots with. Decoding
 * checks the id and type first, then the members that type requires, and gives up at the first
 * that fails. Heights reported by a page are limited separately, by a function that needs the
 * package. No state is kept between calls.
 */
#include "visual_bridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvane::visuals {

namespace {

std::optional<BridgeMessage> decodeOfType(const QString& type, const QJsonObject& object)
{
    if (type == "ready"_L1)
        return BridgeReady {};
    if (type == "height"_L1) {
        const QJsonValue value = object.value("value"_L1);
        if (!value.isDouble())
            return std::nullopt;
        return BridgeHeight { value.toDouble() };
    }
    if (type == "scroll"_L1) {
        const QJsonValue delta = object.value("deltaY"_L1);
        if (!delta.isDouble())
            return std::nullopt;
        return BridgeScroll { delta.toDouble() };
    }
    if (type == "event"_L1) {
        const QJsonValue name = object.value("name"_L1);
        if (!name.isString())
            return std::nullopt;
        return BridgeEvent { name.toString(), object.value("payload"_L1).toObject() };
    }
    if (type == "error"_L1) {
        const QJsonValue message = object.value("message"_L1);
        if (!message.isString())
            return std::nullopt;
        return BridgeError { message.toString() };
    }
    if (type == "log"_L1) {
        const QJsonValue level = object.value("level"_L1);
        const QJsonValue message = object.value("message"_L1);
        if (!level.isString() || !message.isString())
            return std::nullopt;
        return BridgeLog { level.toString(), message.toString() };
    }
    return std::nullopt;
}

QByteArray json(const QJsonValue& value)
{
    // QJsonDocument writes objects and arrays only; a bare value goes inside an array.
    QByteArray text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    // Compact output has no spaces or line break around the brackets, so dropping the first and
    // last byte leaves the bare value: 80 is written as [80], four bytes, and the middle two are
    // kept.
    return text.mid(1, text.size() - 2);
}

// Gives one "key":value pair as text. QJsonObject sorts its keys, so the payload's outer object is
// joined from these pairs to hold the contract's order. Key and value both go through json, which
// does the quoting and escaping.
QByteArray member(const char* key, const QJsonValue& value)
{
    return json(QString::fromLatin1(key)) + ':' + json(value);
}

} // namespace

std::optional<AddressedBridgeMessage> decodeBridgeMessage(const QJsonValue& argument)
{
    if (!argument.isObject())
        return std::nullopt;
    const QJsonObject object = argument.toObject();
    const QJsonValue visualId = object.value("visualId"_L1);
    const QJsonValue type = object.value("type"_L1);
    if (!visualId.isString() || !type.isString())
        return std::nullopt;
    std::optional<BridgeMessage> message = decodeOfType(type.toString(), object);
    if (!message)
        return std::nullopt;
    return AddressedBridgeMessage { visualId.toString(), std::move(*message) };
}

QByteArray bootPayload(const VisualPackage& package)
{
    if (const auto* local = std::get_if<LocalVisualPackage>(&package)) {
        QStringList interactions(local->interactions.begin(), local->interactions.end());
        // Sorted so that the same interactions give the same bytes, whatever order the package
        // lists them in.
        std::sort(interactions.begin(), interactions.end());
        return '{' + member("visualId", local->visualId) + ',' + member("html", local->html) + ','
            + member("css", local->css) + ',' + member("js", local->js) + ',' + member("data", local->data) + ','
            + member("interactions", QJsonArray::fromStringList(interactions)) + ','
            + member("theme", QJsonObject()) + '}';
    }
    if (const auto* chart = std::get_if<EChartsVisualPackage>(&package)) {
        return '{' + member("visualId", chart->visualId) + ',' + member("kind", u"echarts_spec"_s) + ','
            + member("option", chart->option) + ',' + member("estimatedHeight", chart->estimatedHeight) + '}';
    }
    return {};
}

double clampVisualHeight(const VisualPackage& package, double reported)
{
    double low = 80;
    double high = 1200;
    if (const auto* local = std::get_if<LocalVisualPackage>(&package)) {
        low = local->minHeight;
        // std::clamp requires that the low bound does not exceed the high one. With minHeight 300
        // and maxHeight 200, both bounds become 300, so reports of 100 and 900 each give 300.
        high = std::max(local->minHeight, local->maxHeight);
    }
    return std::clamp(reported, low, high);
}

} // namespace orvane::visuals
