/*
 * Builds the fixed texts that the demo agent streams: Markdown samples, chart packages and long
 * answers. The functions share no changing state and use neither time nor randomness, so repeated
 * calls return equal text. Charts are assembled as JSON objects and serialized compactly, then
 * either fenced inside an answer or returned bare for a tool result. The benchmark text is grown
 * section by section from small rotating lists until it reaches its target size.
 */
#include "demo_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace kernel::demo {

QString markdownTour() {
    // A raw literal, so the LaTeX backslashes are written once and reach the reader unchanged. The
    // md delimiter lets the text hold quotes and parentheses freely, because nothing but )md" ends
    // it.
    return uR"md(## A tour of Markdown

Here is **bold**, *italic*, ~~struck-through~~ text, `inline code` and a [link](https://orvane.example.org/docs).

- Inline math with dollars: $e^{i\pi} + 1 = 0$
- Inline math with parentheses: \(a_n = a_{n-1} + 2\)
- Two prices on one line stay text: $5 and $10.

Display math with dollars:

$$\int_0^1 x^2 \, dx = \frac{1}{3}$$

Display math with brackets:

\[\sum_{k=1}^{n} k = \frac{n(n+1)}{2}\]

\frac{\partial f}{\partial x} = \sqrt{\alpha^2 + \beta^2} \cdot \sum_{i=0}^{\infty} x_i

| Language | Typing | First release |
|---|---|---|
| C++ | static | 1985 |
| Python | dynamic | 1991 |
| Rust | static | 2015 |

```cpp
#include <cstdio>

int main()
{
    std::puts("hello from the demo agent");
}
```

> Block quotes work too.

1. First step
2. Second step

)md"_s;
}

// The closing sentence is fixed text that relies on the data below, where Q2 has the highest
// value, 200. Change the two together.
QString chartAnswer() {
    const QJsonObject option {
        { u"xAxis"_s,
            QJsonObject { { u"type"_s, u"category"_s },
                { u"data"_s, QJsonArray { u"Q1"_s, u"Q2"_s, u"Q3"_s, u"Q4"_s } } } },
        { u"yAxis"_s, QJsonObject { { u"type"_s, u"value"_s } } },
        { u"tooltip"_s, QJsonObject {} },
        { u"series"_s,
            QJsonArray { QJsonObject { { u"type"_s, u"bar"_s }, { u"name"_s, u"Sales"_s },
                { u"data"_s, QJsonArray { 120, 200, 150, 80 } } } } },
    };
    const QJsonObject package { { u"kind"_s, u"echarts_spec"_s }, { u"runtimeVersion"_s, 1 },
        { u"visualId"_s, u"demo-quarterly-sales"_s }, { u"title"_s, u"Quarterly sales"_s },
        { u"estimatedHeight"_s, 320 }, { u"option"_s, option } };
    // The fences need lines of their own to be read as Markdown. Compact output keeps the JSON on
    // a single line between them, and line breaks inside strings would be escaped, so the package
    // cannot end its own fence early.
    return u"Here are the quarterly sales as a chart:\n\n```visualpackage\n"_s
        + QString::fromUtf8(QJsonDocument(package).toJson(QJsonDocument::Compact))
        + u"\n```\n\nQ2 was the strongest quarter.\n\n"_s;
}

// Returns the bare JSON without a fence, because toolRun places it as a string in the
// visualPackage field of the result instead of in the answer text.
QString toolChartPackage() {
    const QJsonObject option {
        { u"xAxis"_s,
            QJsonObject { { u"type"_s, u"category"_s },
                { u"data"_s, QJsonArray { u"W1"_s, u"W2"_s, u"W3"_s, u"W4"_s, u"W5"_s } } } },
        { u"yAxis"_s, QJsonObject { { u"type"_s, u"value"_s } } },
        { u"series"_s,
            QJsonArray { QJsonObject { { u"type"_s, u"line"_s }, { u"smooth"_s, true },
                { u"data"_s, QJsonArray { 820, 932, 901, 1290, 1330 } } } } },
    };
    const QJsonObject package { { u"kind"_s, u"echarts_spec"_s }, { u"runtimeVersion"_s, 2 },
        { u"visualId"_s, u"demo-weekly-visitors"_s }, { u"title"_s, u"Weekly visitors"_s },
        { u"estimatedHeight"_s, 280 }, { u"option"_s, option } };
    return QString::fromUtf8(QJsonDocument(package).toJson(QJsonDocument::Compact));
}

QString longAnswer() {
    QString out = u"Here is a long answer, streamed slowly so that it can be cancelled.\n\n"_s;
    // Both %1 marks take the same number. Each line splits into 11 tokens and the opening into 13,
    // so the whole answer is 343 deltas, about 17 seconds at 20 tokens per second.
    for (int i = 1; i <= 30; ++i)
        out += u"%1. This is sentence number %1 of a deliberately long reply.\n"_s.arg(i);
    return out + u"\n"_s;
}

QString benchAnswer() {
    // The lists are indexed by section number modulo their size, so entries can be added or
    // removed freely, but doing so changes the benchmark text and makes earlier measurements hard
    // to compare.
    static const QStringList subjects { u"caching"_s, u"indexing"_s, u"scheduling"_s,
        u"compression"_s, u"replication"_s, u"rendering"_s, u"parsing"_s, u"routing"_s };
    static const QStringList display { u"$$\\sum_{k=1}^{n} k^2 = \\frac{n(n+1)(2n+1)}{6}$$"_s,
        u"$$\\int_{-\\infty}^{\\infty} e^{-x^2} \\, dx = \\sqrt{\\pi}$$"_s,
        u"$$T(n) = 2\\,T\\!\\left(\\frac{n}{2}\\right) + O(n)$$"_s,
        u"$$\\mathbf{A}\\mathbf{x} = \\lambda \\mathbf{x}$$"_s };
    static const QStringList inlineMath { u"$O(\\log n)$"_s, u"$p = 1 - (1 - q)^k$"_s,
        u"$\\frac{a}{b} \\le 1$"_s, u"$x_{n+1} = \\frac{1}{2}\\left(x_n + \\frac{s}{x_n}\\right)$"_s };
    static const QStringList code {
        u"```cpp\nstruct Entry {\n    std::string key;\n    std::size_t hits = 0;\n};\n\n"
        "std::size_t total(const std::vector<Entry>& entries)\n{\n    std::size_t sum = 0;\n"
        "    for (const Entry& e : entries)\n        sum += e.hits;\n    return sum;\n}\n```"_s,
        u"```python\nfrom collections import Counter\n\n\ndef top_words(text, n=5):\n"
        "    words = text.lower().split()\n    return Counter(words).most_common(n)\n```"_s,
        u"```json\n{\n  \"name\": \"bench\",\n  \"deltas\": 5000,\n  \"rate\": 200\n}\n```"_s,
    };

    QString out = u"# Benchmark answer\n\nThis answer is long on purpose: it exercises every kind "
                  "of block the chat view draws while it streams.\n\n"_s;
    // The size is checked between sections, so the last one is completed and the result runs
    // somewhat past 51200 characters. No block is cut in half, which would leave a fence or
    // formula open.
    for (int section = 0; out.size() < 50 * 1024; ++section) {
        const QString& subject = subjects[section % subjects.size()];
        out += u"## %1. Notes on %2\n\n"_s.arg(section + 1).arg(subject);
        out += u"The first thing to know about %1 is that it trades one cost for another. A "
               "**careful** design measures both before choosing, and writes down *why* the "
               "choice was made, so that the next person can revisit it when the numbers change. "
               "The cost that is easy to see is rarely the one that matters: %2 steps can hide "
               "behind a single call.\n\n"_s.arg(subject, inlineMath[section % inlineMath.size()]);
        out += u"- keep the common path short\n- measure before and after, on the same machine\n"
               "- prefer `plain data` over clever structures\n  - nested items work too\n\n"_s;
        // The blank lines around the formula make it a paragraph of its own, so it is laid out as
        // display math.
        out += u"In the steady state the behaviour follows\n\n%1\n\nwhich bounds what %2 can "
               "gain at best.\n\n"_s.arg(display[section % display.size()], subject);
        // Every third section gets a code block. Dividing by 3 first steps through the samples in
        // turn: sections 0, 3 and 6 show C++, Python and JSON, and section 9 starts again with
        // C++.
        if (section % 3 == 0)
            out += code[section / 3 % code.size()] + u"\n\n"_s;
        // Tables come in sections 1, 5, 9 and so on. The figures are derived from row and section,
        // so they vary without being random: section 5, row 2 gives "rendering 2", 10 * 2 + 5 = 25
        // ms, 4 * 2 + 5 = 13 MB and "stable".
        if (section % 4 == 1) {
            out += u"| Variant | Time (ms) | Memory (MB) | Notes |\n|---|---:|---:|---|\n"_s;
            for (int row = 1; row <= 6; ++row)
                out += u"| %1 %2 | %3 | %4 | %5 |\n"_s.arg(subject)
                           .arg(row)
                           .arg(10 * row + section)
                           .arg(4 * row + section % 7)
                           .arg(row % 2 == 0 ? u"stable"_s : u"varies with load"_s);
            out += u"\n"_s;
        }
        out += u"1. Write the simplest version.\n2. Find where the time goes.\n3. Change one "
               "thing, then measure again.\n\n"_s;
        out += u"> A benchmark that is not repeated is an anecdote.\n\n"_s;
    }
    return out;
}

} // namespace kernel::demo
