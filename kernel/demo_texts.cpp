#include "demo_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace kernel::demo {

QString markdownTour() {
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
    return u"Here are the quarterly sales as a chart:\n\n```visualpackage\n"_s
        + QString::fromUtf8(QJsonDocument(package).toJson(QJsonDocument::Compact))
        + u"\n```\n\nQ2 was the strongest quarter.\n\n"_s;
}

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
    for (int i = 1; i <= 30; ++i)
        out += u"%1. This is sentence number %1 of a deliberately long reply.\n"_s.arg(i);
    return out + u"\n"_s;
}

} // namespace kernel::demo
