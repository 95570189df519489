// Fuzz entry for the visual package codec: any text is a package or a rejection, never a crash.
#include "richtext/visuals/visual_package_codec.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvane::visuals;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const VisualPackageParseResult result = VisualPackageCodec::parse(text);
    if (!result.isFailure())
        (void)visualIdOf(result.package());
    (void)VisualPackageCodec::parseLegacyHtmlUrl(text);
    return 0;
}
