/*
 * Colour arithmetic for the theme: contrast choice, interpolation and alpha replacement. Inputs
 * are converted to RGB first, so colours given in another model such as HSV work too.
 */
#include "color_rules.h"

#include <QtGlobal>
#include <cmath>

namespace orvane {

namespace {

double linearChannel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int lerpChannel(int a, int b, qreal t)
{
    // Rounds first, then clamps: 200 to 250 at t = 1.2 gives 260, kept at 255.
    return qBound(0, static_cast<int>(std::lround(a + (b - a) * t)), 255);
}

} // namespace

QColor resolveReadableForegroundColor(const QColor& background)
{
    const QColor rgb = background.toRgb();
    const double luminance = 0.2126 * linearChannel(rgb.red()) + 0.7152 * linearChannel(rgb.green())
        + 0.0722 * linearChannel(rgb.blue());
    // Equivalent to a luminance above about 0.337: grey 128 (about 0.216) gets the light text,
    // grey 160 (about 0.352) the dark one.
    const bool light = (luminance + 0.05) * (luminance + 0.05) > 0.15;
    return QColor::fromRgba(light ? 0xFF141926 : 0xFFF4F6FB);
}

QColor lerpColor(const QColor& from, const QColor& to, qreal t)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor(lerpChannel(a.red(), b.red(), t), lerpChannel(a.green(), b.green(), t),
        lerpChannel(a.blue(), b.blue(), t), lerpChannel(a.alpha(), b.alpha(), t));
}

QColor mix(const QColor& color, qreal amount)
{
    return lerpColor(color, QColor(255, 255, 255, 255), qBound<qreal>(0.0, amount, 1.0));
}

QColor withAlpha(const QColor& color, qreal alpha)
{
    QColor out = color.toRgb();
    out.setAlphaF(static_cast<float>(qBound<qreal>(0.0, alpha, 1.0)));
    return out;
}

} // namespace orvane
