/*
 * Turns the typesetter's SVG text into a MathSvg: the metrics come from the root tag's viewBox,
 * that tag loses its own size attributes, and the rest of the text stays as it was.
 */
#include "math_svg.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orvane::markdown {

MathSvg MathSvg::fromSvg(QString svg)
{
    static const QRegularExpression root(u"^<svg\\b[^>]*>"_s);
    static const QRegularExpression viewBox(u"viewBox=\"([^\"]*)\""_s);
    static const QRegularExpression sizeAttributes(u"\\s(?:style|width|height)=\"[^\"]*\""_s);

    const QRegularExpressionMatch rootMatch = root.match(svg);
    if (!rootMatch.hasMatch())
        return failure(u"typesetter returned no <svg>"_s);
    QString rootTag = rootMatch.captured(0);
    const QStringList box = viewBox.match(rootTag).captured(1).split(u' ', Qt::SkipEmptyParts);
    bool valid = box.size() == 4;
    double numbers[4] = {};
    for (int i = 0; valid && i < 4; ++i)
        numbers[i] = box[i].toDouble(&valid);
    if (!valid || numbers[2] < 0 || numbers[3] < 0)
        return failure(u"typesetter returned an SVG without a usable viewBox"_s);

    // Sizes in "ex" and CSS mean nothing to the renderer; the viewBox and the text size decide.
    rootTag.remove(sizeAttributes);
    svg.replace(0, rootMatch.capturedLength(), rootTag);

    MathSvg result;
    result.ok = true;
    result.svg = std::move(svg);
    // A viewBox of "0 -750 2000 1000" gives width 2, ascent 0.75 and depth (1000 - 750) / 1000 =
    // 0.25.
    result.widthEm = numbers[2] / 1000.0;
    result.ascentEm = -numbers[1] / 1000.0;
    result.depthEm = (numbers[3] + numbers[1]) / 1000.0;
    return result;
}

} // namespace orvane::markdown
