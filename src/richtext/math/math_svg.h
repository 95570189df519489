#pragma once

#include <QMetaType>
#include <QString>

namespace orvane::markdown {

/// Text style sets a formula inside a line; display style sets it on its own.
enum class MathStyle {
    Text,
    Display
};

/// One typeset formula: the SVG text with its metrics in em (of the text size it is set at),
/// or the typesetter's error for TeX it cannot set.
struct MathSvg {
    bool ok = false;
    QString svg; ///< the root <svg>; glyphs drawn in "currentColor"
    QString error; ///< e.g. "UndefinedControlSequence: Undefined control sequence \foo"
    double widthEm = 0;
    double ascentEm = 0; ///< from the baseline up
    double depthEm = 0; ///< from the baseline down

    static MathSvg failure(QString message)
    {
        MathSvg result;
        result.error = std::move(message);
        return result;
    }
    /// Reads the metrics from the root's viewBox ("0 -A W A+D" in 1/1000 em, baseline at 0).
    static MathSvg fromSvg(QString svg);
};

} // namespace orvane::markdown

Q_DECLARE_METATYPE(orvane::markdown::MathSvg)
