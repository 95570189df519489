// Fuzz entry for the Markdown pipeline: any bytes must parse and render without a crash or a
// hang, and streaming the same text in pieces must give the blocks of a whole parse.
#include "richtext/markdown/markdown_renderer.h"
#include "richtext/markdown/streaming_markdown.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvane::markdown;
    if (size == 0)
        return 0;
    // The first byte picks the delta size, the rest is the answer.
    const qsizetype step = data[0] % 32 + 1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const BlockList whole = renderMarkdown(text);
    StreamingMarkdown stream;
    for (qsizetype pos = 0; pos < text.size(); pos += step)
        stream.append(QStringView(text).mid(pos, step));
    if (!sameContent(stream.blocks(), whole)) {
        std::fprintf(stderr, "streamed blocks differ from a whole parse\n--- streamed\n%s--- whole\n%s",
            qPrintable(dumpBlocks(stream.blocks())), qPrintable(dumpBlocks(whole)));
        std::abort();
    }
    return 0;
}
