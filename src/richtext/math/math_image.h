#pragma once

#include "math_svg.h"

#include <QCache>
#include <QColor>
#include <QImage>

namespace orvane::markdown {

/// A typeset formula drawn for the screen: a transparent image at the device pixel ratio and
/// where its baseline lies, for placing it on a line of text.
struct MathImage {
    QImage image; ///< devicePixelRatio set; logical size = image size / ratio
    qreal baseline = 0; ///< logical pixels from the image's top edge to the formula's baseline
    [[nodiscard]] bool isNull() const { return image.isNull(); }
};

/// Draws typeset SVG with QtSvg. Part of the application library: it needs QtGui.
class MathImageRenderer {
public:
    /// `pixelSize` is the text size the formula is set at (1 em); 1 logical pixel of padding
    /// keeps antialiased edges from being cut off.
    [[nodiscard]] static MathImage render(const MathSvg& svg, const QColor& color, qreal pixelSize, qreal devicePixelRatio);

    /// Where an inline formula's image goes on a line: its top is this far above the baseline.
    [[nodiscard]] static qreal topAboveBaseline(const MathImage& image) { return image.baseline; }

    static constexpr qreal padding = 1.0;
};

/// Drawn formulas by source, style, colour, size and pixel ratio; bounded by pixel memory.
class MathImageCache {
public:
    explicit MathImageCache(qsizetype maxBytes = 32 * 1024 * 1024) { m_images.setMaxCost(maxBytes); }
    [[nodiscard]] MathImage image(const QString& tex, MathStyle style, const MathSvg& svg, const QColor& color,
        qreal pixelSize, qreal devicePixelRatio);

private:
    QCache<QString, MathImage> m_images;
};

} // namespace orvane::markdown
