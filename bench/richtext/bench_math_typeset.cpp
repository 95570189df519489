// Typesetting cost per formula: cold (first conversion by the script engine) and cached
// (a formula seen before), and drawing a typeset formula at 1x and 2x.
#include "richtext/math/math_image.h"
#include "richtext/math/math_typesetter.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace orvane::markdown;

namespace {
// Takes its values by copy, so sorting here leaves the caller's sample order alone. The input must
// hold at least one value. With an even count it returns the upper of the two middle values rather
// than their mean: 40 samples give index 20, the 21st smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
// Dereferences the iterator directly, so an empty vector is not allowed here either.
double maximum(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList formulas = {
        u"x^2 + y^2 = r^2"_s,
        u"\\frac{a+b}{c-d}"_s,
        u"\\sqrt{b^2-4ac}"_s,
        u"x = \\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}"_s,
        u"\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}"_s,
        u"\\int_0^\\infty e^{-x^2}\\,dx"_s,
        u"\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1"_s,
        u"e^{i\\pi} + 1 = 0"_s,
        u"\\left(\\frac{a}{b}\\right)^n"_s,
        u"\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}"_s,
        u"\\mathbb{R}^n"_s,
        u"\\binom{n}{k}"_s,
        u"\\nabla \\cdot \\mathbf{E} = \\frac{\\rho}{\\varepsilon_0}"_s,
        u"f(x) = \\begin{cases} x & x \\ge 0 \\\\ -x & x < 0 \\end{cases}"_s,
        u"\\overline{z} \\cdot \\hat{x}"_s,
        u"a \\xrightarrow{f} b"_s,
        u"\\prod_{p} \\frac{1}{1-p^{-s}}"_s,
        u"\\alpha\\beta\\gamma\\delta"_s,
        u"\\ce{2H2 + O2 -> 2H2O}"_s,
        u"\\sqrt[3]{\\frac{1}{2}}"_s,
    };
    // One typesetter serves the whole run: the cached pass below depends on what the cold pass
    // left in it.
    MathTypesetter typesetter;
    QElapsedTimer timer;
    // The engine load is timed through a first formula, "y", which is not in the list above, so it
    // does not turn a later cold sample into a cached one.
    timer.start();
    (void)typesetter.typesetBlocking(u"y"_s, MathStyle::Text); // loads the engine
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;

    // Cold samples are kept in milliseconds (nanoseconds / 1e6) and cached ones in microseconds
    // (nanoseconds / 1e3); the printed units must follow if either divisor changes.
    std::vector<double> cold;
    std::vector<double> cached;
    std::vector<MathSvg> results;
    // 20 formulas in 2 styles give 40 cold samples. The results are kept so that the drawing pass
    // needs no further typesetting.
    for (const MathStyle style : { MathStyle::Text, MathStyle::Display }) {
        for (const QString& tex : formulas) {
            timer.restart();
            results.push_back(typesetter.typesetBlocking(tex, style));
            cold.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    // Taken after the cold pass, so the difference printed at the end counts only script
    // conversions made during the lookups; 0 means the cache answered them all.
    const int conversions = typesetter.conversions();
    // A single lookup is short, so the pass is repeated: 50 rounds x 2 styles x 20 formulas give
    // 2,000 samples.
    for (int round = 0; round < 50; ++round) {
        for (const MathStyle style : { MathStyle::Text, MathStyle::Display }) {
            for (const QString& tex : formulas) {
                timer.restart();
                (void)typesetter.typesetBlocking(tex, style);
                cached.push_back(double(timer.nsecsElapsed()) / 1e3);
            }
        }
    }
    std::vector<double> draw1x;
    std::vector<double> draw2x;
    for (const MathSvg& svg : results) {
        timer.restart();
        (void)MathImageRenderer::render(svg, Qt::black, 14, 1.0);
        draw1x.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Restarted between the two renders, so the 2x sample does not include the 1x one.
        timer.restart();
        (void)MathImageRenderer::render(svg, Qt::black, 14, 2.0);
        draw2x.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // A failed formula only changes the printed word to "no"; the exit code stays 0.
    const bool allOk = std::all_of(results.begin(), results.end(), [](const MathSvg& r) { return r.ok; });
    std::printf("engine load (first formula included): %.1f ms\n", loadMs);
    std::printf("cold typeset, %zu conversions: median %.2f ms, max %.2f ms (all ok: %s)\n", cold.size(), median(cold),
        maximum(cold), allOk ? "yes" : "no");
    std::printf("cached typeset, %zu lookups: median %.2f us, max %.2f us; script conversions during lookups: %d\n",
        cached.size(), median(cached), maximum(cached), typesetter.conversions() - conversions);
    std::printf("drawing at 14 px: median %.3f ms at 1x, %.3f ms at 2x\n", median(draw1x), median(draw2x));
    return 0;
}
