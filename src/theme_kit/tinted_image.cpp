#include "tinted_image.h"

#include <QFile>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

// One horizontal or vertical box pass over the alpha channel (premultiplied ARGB32).
void boxPass(QImage& img, int radius, bool horizontal)
{
    const int w = img.width();
    const int h = img.height();
    const int lines = horizontal ? h : w;
    const int len = horizontal ? w : h;
    std::vector<int> src(static_cast<size_t>(len));
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> QRgb* {
            return horizontal ? reinterpret_cast<QRgb*>(img.scanLine(line)) + i
                              : reinterpret_cast<QRgb*>(img.scanLine(i)) + line;
        };
        for (int i = 0; i < len; ++i)
            src[static_cast<size_t>(i)] = qAlpha(*at(i));
        int sum = 0;
        const int window = 2 * radius + 1;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < len) ? src[static_cast<size_t>(i)] : 0;
        for (int i = 0; i < len; ++i) {
            const int a = sum / window;
            *at(i) = qRgba(0, 0, 0, a);
            const int out = i - radius;
            const int in = i + radius + 1;
            sum -= (out >= 0) ? src[static_cast<size_t>(out)] : 0;
            sum += (in < len) ? src[static_cast<size_t>(in)] : 0;
        }
    }
}

// Three box passes approximate a Gaussian of the given sigma.
void blurAlpha(QImage& img, qreal sigma)
{
    const int radius = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(img, radius, true);
        boxPass(img, radius, false);
    }
}

} // namespace

OrvaneTintedImage::OrvaneTintedImage(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void OrvaneTintedImage::setSource(const QUrl& source)
{
    if (m_source == source)
        return;
    m_source = source;
    update();
    Q_EMIT sourceChanged();
}

void OrvaneTintedImage::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void OrvaneTintedImage::setBlurRadius(qreal radius)
{
    radius = std::max<qreal>(0, radius);
    if (qFuzzyCompare(m_blurRadius + 1, radius + 1))
        return;
    m_blurRadius = radius;
    update();
    Q_EMIT blurRadiusChanged();
}

QString OrvaneTintedImage::localPath() const
{
    if (m_source.scheme() == u"qrc"_s)
        return u":"_s + m_source.path();
    if (m_source.isLocalFile())
        return m_source.toLocalFile();
    return m_source.toString();
}

bool OrvaneTintedImage::valid() const { return !m_source.isEmpty() && QFile::exists(localPath()); }

QImage OrvaneTintedImage::render(const QString& path, QSize pixelSize, const QColor& color, qreal blurPx)
{
    if (pixelSize.isEmpty())
        return {};
    const int margin = blurPx > 0 ? static_cast<int>(std::ceil(3 * blurPx)) : 0;
    QImage img(pixelSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const QRect box = img.rect().adjusted(margin, margin, -margin, -margin);
    if (box.isEmpty())
        return img;
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (path.endsWith(u".svg"_s, Qt::CaseInsensitive)) {
            QSvgRenderer svg(path);
            if (!svg.isValid())
                return img;
            svg.setAspectRatioMode(Qt::KeepAspectRatio);
            svg.render(&p, box);
        } else {
            const QImage source(path);
            if (source.isNull())
                return img;
            // Scaled apart from the painter: a large mark drawn small needs area averaging,
            // which drawImage's bilinear filter does not do.
            const QImage fitted = source.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            const QSize room = box.size() - fitted.size();
            p.drawImage(box.topLeft() + QPoint(room.width() / 2, room.height() / 2), fitted);
        }
    }
    if (blurPx > 0)
        blurAlpha(img, blurPx);
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QColor opaque = color;
    opaque.setAlpha(255);
    p.fillRect(img.rect(), opaque);
    return img;
}

void OrvaneTintedImage::paint(QPainter* painter)
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(static_cast<int>(std::ceil(width() * dpr)), static_cast<int>(std::ceil(height() * dpr)));
    const QString key = u"%1|%2x%3|%4|%5"_s.arg(m_source.toString())
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(m_color.rgb())
                            .arg(m_blurRadius * dpr);
    if (m_source.isEmpty())
        return;
    if (key != m_cacheKey) {
        m_cache = render(localPath(), pixels, m_color, m_blurRadius * dpr);
        m_cacheKey = key;
    }
    if (m_cache.isNull())
        return;
    painter->setOpacity(m_color.alphaF());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_cache);
}

} // namespace orvane
