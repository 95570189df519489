// Fuzz entry for the bridge message decoder: whatever a visual page sends (any JSON, any
// bytes), decoding gives a message or nothing, never a crash.
#include "richtext/visuals/visual_bridge.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvane::visuals;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Wrapped in a list so that bare values (strings, numbers, null) reach the decoder too.
    const QJsonDocument document = QJsonDocument::fromJson("[" + bytes + "]");
    const QJsonValue argument = document.isArray() ? document.array().at(0) : QJsonValue();
    if (const auto decoded = decodeBridgeMessage(argument))
        (void)decoded->visualId.size();
    (void)decodeBridgeMessage(QJsonDocument::fromJson(bytes).object());
    return 0;
}
