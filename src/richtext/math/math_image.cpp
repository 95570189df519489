/*
 * Rasterises a typeset formula's SVG into a transparent image at the screen's pixel ratio and
 * keeps drawn images for reuse. The cache calls the renderer only on a miss. A null image stands
 * for each refusal; it goes back to the caller but is not kept, so the next call tries again.
 */
#include "math_image.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace orvane::markdown {

MathImage MathImageRenderer::render(const MathSvg& svg, const QColor& color, qreal pixelSize, qreal devicePixelRatio)
{
    if (!svg.ok || pixelSize <= 0 || devicePixelRatio <= 0)
        return {};
    const qreal width = svg.widthEm * pixelSize;
    const qreal height = (svg.ascentEm + svg.depthEm) * pixelSize;
    const QSize logical(int(std::ceil(width + 2 * padding)), int(std::ceil(height + 2 * padding)));
    // With widthEm 2 at 16 pixels, the padded width is 34 logical pixels; a ratio of 1.25 makes
    // that 42.5, rounded up to 43.
    const QSize device(int(std::ceil(logical.width() * devicePixelRatio)), int(std::ceil(logical.height() * devicePixelRatio)));
    // Refuse absurd sizes (a formula thousands of em wide) rather than allocate gigabytes.
    if (device.width() > 16384 || device.height() > 16384 || qint64(device.width()) * device.height() > 64LL * 1024 * 1024)
        return {};

    QString text = svg.svg;
    text.replace(u"currentColor"_s, color.name(QColor::HexRgb));
    QSvgRenderer renderer(text.toUtf8());
    if (!renderer.isValid())
        return {};

    MathImage result;
    result.image = QImage(device, QImage::Format_ARGB32_Premultiplied);
    result.image.fill(Qt::transparent);
    // Set before painting, so that the painter works in logical pixels and the target rectangle
    // needs no scaling.
    result.image.setDevicePixelRatio(devicePixelRatio);
    {
        QPainter painter(&result.image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour name put into the SVG has no alpha, so transparency is applied here.
        painter.setOpacity(color.alphaF());
        renderer.render(&painter, QRectF(padding, padding, width, height));
    }
    result.baseline = padding + svg.ascentEm * pixelSize;
    return result;
}

MathImage MathImageCache::image(const QString& tex, MathStyle style, const MathSvg& svg, const QColor& color,
    qreal pixelSize, qreal devicePixelRatio)
{
    // The TeX comes last: a "%1" inside it would otherwise be filled in by a later arg call.
    const QString key = u"%1|%2|%3|%4|%5"_s.arg(int(style)).arg(color.rgba()).arg(pixelSize).arg(devicePixelRatio).arg(tex);
    if (const MathImage* hit = m_images.object(key))
        return *hit;
    MathImage drawn = MathImageRenderer::render(svg, color, pixelSize, devicePixelRatio);
    if (!drawn.isNull())
        m_images.insert(key, new MathImage(drawn), std::max<qsizetype>(1, drawn.image.sizeInBytes()));
    return drawn;
}

} // namespace orvane::markdown
