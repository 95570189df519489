// Streams a 50 KB answer (prose, lists, two tables, three code blocks, twenty formulas) in
// 5,000 deltas through StreamingMarkdown and compares the total work with parsing the final
// text once, and with re-parsing the whole text on every delta.
// "--stream-only" skips the slow estimate; "--trace" lists every delta with what it parsed and
// the time spent by kind of delta.
#include "richtext/markdown/markdown_renderer.h"
#include "richtext/markdown/streaming_markdown.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;
using namespace orvane::markdown;

namespace {

// Builds the same text on each call by adding numbered sections until 50 * 1024 characters are
// reached, with the rarer constructs placed by section number.
QString answer()
{
    const QStringList formulas = {
        u"$x^2 + y^2 = r^2$"_s,
        u"\\(\\alpha_i\\)"_s,
        u"$\\frac{a}{b}$"_s,
        u"\\(e^{i\\pi}\\)"_s,
        u"$\\sqrt{2}_{n}$"_s,
        u"$$\\sum_{k=1}^n k = \\frac{n(n+1)}{2}$$"_s,
        u"\\[\\int_0^1 x^2\\,dx = \\frac{1}{3}\\]"_s,
        u"$\\lim_{x\\to0} \\frac{\\sin x}{x}$"_s,
        u"$\\binom{n}{k}$"_s,
        u"\\(\\nabla \\cdot E\\)"_s,
    };
    const QString prose = u"The scheduler keeps a queue per worker and steals from the longest one when idle. "
                          "This keeps **latency** low under *bursty* load, while the `batch_size` setting bounds memory. "
                          "See [the guide](https://example.org/guide) for the details of tuning.\n\n"_s;
    const QString list = u"1. Measure the baseline\n2. Change one parameter\n   - keep notes\n   - repeat three times\n3. Compare the medians\n\n"_s;
    const QString table = u"| Setting | Default | Effect |\n|:--|--:|:-:|\n| workers | 4 | parallelism |\n| batch_size | 64 | memory per step |\n| timeout | 30 s | failure detection |\n\n"_s;
    const QString code = u"```python\ndef schedule(tasks, workers=4):\n    queues = [[] for _ in range(workers)]\n    for i, task in enumerate(tasks):\n        queues[i % workers].append(task)\n    return queues\n```\n\n"_s;

    QString text = u"# Tuning the scheduler\n\n"_s;
    int formula = 0;
    int tables = 0;
    int codes = 0;
    for (int section = 0; text.size() < 50 * 1024; ++section) {
        text += u"## Step %1\n\n"_s.arg(section + 1);
        text += prose;
        // Two formulas per section while the counter is below 20, so the first ten sections carry
        // twenty. The counter moves by two and wraps over the list of ten, which means each
        // formula appears twice.
        if (formula < 20)
            text += u"The relation "_s + formulas[formula % formulas.size()] + u" holds here, as does "_s
                + formulas[(formula + 1) % formulas.size()] + u".\n\n"_s;
        formula += 2;
        text += list;
        // Picks sections 2 and 8; the limit of two stops it at section 14.
        if (section % 6 == 2 && tables < 2) {
            text += table;
            ++tables;
        }
        // Picks sections 1, 6 and 11.
        if (section % 5 == 1 && codes < 3) {
            text += code;
            ++codes;
        }
        text += prose;
    }
    // The last section usually overshoots, so the text is cut to exactly 51200 characters and may
    // end in the middle of a construct.
    return text.left(50 * 1024);
}

// Milliseconds of CPU time used by the calling thread alone; work done on other threads would not
// show. Only differences between two calls are meaningful.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Sorts its own copy and takes the middle element, index 5 of 11 or 15 of 31. The list must not be
// empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

// Looks only at the first argument to choose a mode. The normal comparison returns 1 if the
// streamed result differs from a whole parse, so it also serves as a correctness check.
int main(int argc, char** argv)
{
    const bool streamOnly = argc > 1 && qstrcmp(argv[1], "--stream-only") == 0;
    const QString text = answer();
    if (argc > 1 && qstrcmp(argv[1], "--trace") == 0) {
        // Every delta that parsed blocks, with what it handed to the parser.
        StreamingMarkdown stream;
        for (int i = 0; i < 5000; ++i) {
            // Multiplying before dividing spreads the remainder and leaves no gaps: delta 0 covers
            // 0 to 10, delta 4 covers 40 to 51, and the last one ends at the end of the text.
            const qsizetype from = text.size() * i / 5000;
            const qsizetype to = text.size() * (i + 1) / 5000;
            // The stream's counters are running totals, so they are saved before append() and
            // compared afterwards to see what this delta caused.
            const qint64 parsed = stream.parsedCharacters();
            const qint64 blocks = stream.blockParses();
            const qint64 words = stream.inlineParses();
            const qint64 wordParses = stream.wordParses();
            stream.append(QStringView(text).mid(from, to - from));
            // Line breaks are shown as \n so that each delta stays on one output line.
            const QString delta = text.mid(from, to - from).replace(u'\n', u"\\n"_s);
            // A block parse outranks the rest. Otherwise a change in inlineParses means the last
            // words were read again, labelled "parser" if wordParses moved too and "words" if not.
            // Deltas that changed none of these are printed as "plain".
            const char* kind = stream.blockParses() != blocks
                ? "blocks"
                : (stream.inlineParses() != words ? (stream.wordParses() != wordParses ? "parser" : "words") : "plain");
            std::printf("%6d %-6s %5lld  %s\n", i, kind, static_cast<long long>(stream.parsedCharacters() - parsed),
                delta.toUtf8().constData());
        }
        // Time by kind of delta, over several streams: no parse, only the last words, blocks.
        double spent[3] = {};
        int counts[3] = {};
        for (int run = 0; run < 20; ++run) {
            StreamingMarkdown timed;
            for (int i = 0; i < 5000; ++i) {
                const qsizetype from = text.size() * i / 5000;
                const qsizetype to = text.size() * (i + 1) / 5000;
                const qint64 blocks = timed.blockParses();
                const qint64 words = timed.inlineParses();
                // Started after the counters are read, so that only append() is timed.
                QElapsedTimer timer;
                timer.start();
                timed.append(QStringView(text).mid(from, to - from));
                const double ns = double(timer.nsecsElapsed());
                // The same ranking as in the trace, but with "parser" and "words" merged into kind
                // 1.
                const int kind = timed.blockParses() != blocks ? 2 : (timed.inlineParses() != words ? 1 : 0);
                // Adding a twentieth of each run yields the average per stream in nanoseconds. The
                // counts are taken from the first run only, since all runs cut the text alike.
                spent[kind] += ns / 20;
                counts[kind] += run == 0 ? 1 : 0;
            }
        }
        std::printf("no parse: %d deltas %.3f ms; last words only: %d deltas %.3f ms; blocks: %d deltas %.3f ms\n", counts[0],
            spent[0] / 1e6, counts[1], spent[1] / 1e6, counts[2], spent[2] / 1e6);
        return 0;
    }
    if (argc > 1 && qstrcmp(argv[1], "--print-answer") == 0) {
        std::fputs(text.toUtf8().constData(), stdout);
        return 0;
    }
    const int deltas = 5000;
    // Delta boundaries spread evenly: exactly 5,000 deltas of 10 or 11 characters.
    std::vector<qsizetype> cuts;
    // One more entry than there are deltas, so that cuts[i + 1] is valid for the last delta too.
    for (int i = 0; i <= deltas; ++i)
        cuts.push_back(text.size() * i / deltas);

    // The once-parse and the stream alternate so that both see the same machine load. Wall
    // time and this thread's CPU time are both kept: on a busy machine the CPU time is the
    // steadier figure.
    std::vector<double> once;
    std::vector<double> onceCpu;
    std::vector<double> streamed;
    std::vector<double> streamedCpu;
    // These counters are overwritten in each run, not summed, so the report shows those of the
    // last stream.
    qint64 parsed = 0;
    qint64 plain = 0;
    qint64 inlineParses = 0;
    qint64 wordParses = 0;
    qint64 blockParses = 0;
    int appends = 0;
    // Adds up the block counts read after each delta. The check near the end uses it, so the reads
    // have a visible result and can't be dropped as dead code.
    qsizetype shown = 0;
    // Both counts are odd, so the median is a real sample. Without the slow estimate there is time
    // for more runs.
    const int runs = streamOnly ? 31 : 11;
    for (int run = 0; run < runs; ++run) {
        {
            QElapsedTimer timer;
            timer.start();
            const double cpu = threadCpuMs();
            const BlockList blocks = renderMarkdown(text);
            onceCpu.push_back(threadCpuMs() - cpu);
            once.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (blocks.isEmpty())
                return 1;
        }
        // A new stream per run, so that its counters and state start from zero.
        StreamingMarkdown stream;
        appends = 0;
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuMs();
        for (int i = 0; i < deltas; ++i, ++appends) {
            stream.append(QStringView(text).mid(cuts[i], cuts[i + 1] - cuts[i]));
            // The model is complete after every delta, as a view would read it.
            shown += stream.blocks().size();
        }
        streamedCpu.push_back(threadCpuMs() - cpu);
        streamed.push_back(double(timer.nsecsElapsed()) / 1e6);
        parsed = stream.parsedCharacters();
        plain = stream.plainAppends();
        inlineParses = stream.inlineParses();
        wordParses = stream.wordParses();
        blockParses = stream.blockParses();
        // Done after both timings are stored, so the extra parse isn't measured. It confirms that
        // appending piece by piece ends in the same blocks as parsing the whole text.
        if (!sameContent(stream.blocks(), renderMarkdown(text))) {
            std::fprintf(stderr, "streamed blocks differ from a whole parse\n");
            return 1;
        }
    }

    // The naive way, measured on every 25th delta and scaled up (the full run takes minutes).
    QElapsedTimer naiveTimer;
    naiveTimer.start();
    int sampled = 0;
    // Each sample parses the text from the start up to the end of that delta, as a view without
    // incremental parsing would. Steps of 25 over 5000 deltas give 200 samples, spread evenly
    // because the cost depends on the length so far. With --stream-only the loop doesn't run.
    for (int i = 0; i < deltas && !streamOnly; i += 25, ++sampled)
        (void)renderMarkdown(text.left(cuts[i + 1]));
    if (shown == 0)
        return 1;
    // Scales the sampled time by 5000 / 200 = 25. With no samples the estimate is reported as 0,
    // which also avoids dividing by zero.
    const double naive = sampled ? double(naiveTimer.nsecsElapsed()) / 1e6 * (double(appends) / sampled) : 0;

    const double onceMs = median(once);
    const double streamMs = median(streamed);
    const double onceCpuMs = median(onceCpu);
    const double streamCpuMs = median(streamedCpu);
    std::printf("answer: %lld characters in %d deltas\n", static_cast<long long>(text.size()), appends);
    std::printf("parse + model of the final text once: %.3f ms wall, %.3f ms CPU (medians of %d)\n", onceMs, onceCpuMs, runs);
    // The ratios divide the streamed median by that of a single parse, so 1.00x would mean
    // streaming costs no more than parsing the finished text once.
    std::printf("streamed, all %d deltas:               %.3f ms wall, %.3f ms CPU (medians of %d) = %.2fx one parse (wall), %.2fx (CPU)\n",
        appends, streamMs, streamCpuMs, runs, streamMs / onceMs, streamCpuMs / onceCpuMs);
    // A ratio above 1 means that some characters went through the parser more than once.
    std::printf("characters handed to the parser while streaming: %lld (%.2fx the answer); deltas applied without parsing: %lld\n",
        static_cast<long long>(parsed), double(parsed) / double(text.size()), static_cast<long long>(plain));
    std::printf("deltas that re-read only the words after the last closed construct: %lld (%lld of them through the parser); "
                "block parses: %lld\n",
        static_cast<long long>(inlineParses), static_cast<long long>(wordParses), static_cast<long long>(blockParses));
    std::printf("re-parsing everything on every delta (estimated from %d samples): %.0f ms = %.0fx one parse\n", sampled, naive,
        naive / onceMs);
    return 0;
}
