#include "tinted_image.h"

#include <QCache>
#include <QFile>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <memory>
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

// A textured rectangle that owns the texture it shows, including the ones it is given later.
// One material for every opacity (a simple texture node switches to a second, opaque shader
// when its opacity is 1, and every shader program is compiled on first use).
class TintedNode : public QSGGeometryNode {
public:
    TintedNode()
        : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
    {
        setGeometry(&m_geometry);
        m_material.setFiltering(QSGTexture::Linear);
        setMaterial(&m_material);
    }

    void show(QSGTexture* texture)
    {
        m_material.setTexture(texture);
        m_texture.reset(texture);
        markDirty(DirtyMaterial);
    }

    void setRect(const QRectF& rect)
    {
        QSGGeometry::updateTexturedRectGeometry(&m_geometry, rect, m_texture->normalizedTextureSubRect());
        markDirty(DirtyGeometry);
    }

private:
    QSGGeometry m_geometry;
    QSGTextureMaterial m_material;
    std::unique_ptr<QSGTexture> m_texture;
};

// Every pixel in `color`, keeping its coverage (premultiplied).
void tint(QImage& image, const QColor& color)
{
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uint coverage = qAlpha(line[x]);
            const auto scaled = [coverage](uint channel) { return int((channel * coverage + 127) / 255); };
            line[x] = qRgba(scaled(qRed(premultiplied)), scaled(qGreen(premultiplied)), scaled(qBlue(premultiplied)),
                scaled(qAlpha(premultiplied)));
        }
    }
}

// Decoded raster sources and finished drawings, shared by every item of the process. Items
// draw on the render thread, one window's thread per window, hence the lock.
QMutex g_cacheLock;
QCache<QString, QImage> g_sources(8 * 1024 * 1024); // cost: bytes
QCache<QString, QImage> g_drawings(4 * 1024 * 1024); // cost: bytes

int costOf(const QImage& image) { return std::max<int>(1, static_cast<int>(image.sizeInBytes())); }

QImage decodedSource(const QString& path)
{
    {
        QMutexLocker lock(&g_cacheLock);
        if (const QImage* hit = g_sources.object(path))
            return *hit;
    }
    QImage decoded(path);
    if (decoded.isNull())
        return decoded;
    QMutexLocker lock(&g_cacheLock);
    g_sources.insert(path, new QImage(decoded), costOf(decoded));
    return decoded;
}

} // namespace

OrvaneTintedImage::OrvaneTintedImage(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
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
            const QImage source = decodedSource(path);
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
    tint(img, color);
    return img;
}

QImage OrvaneTintedImage::sharedRender(const QString& path, QSize pixelSize, const QColor& color, qreal blurPx)
{
    const QString key = u"%1|%2x%3|%4|%5"_s.arg(path)
                            .arg(pixelSize.width())
                            .arg(pixelSize.height())
                            .arg(color.rgba())
                            .arg(blurPx);
    {
        QMutexLocker lock(&g_cacheLock);
        if (const QImage* hit = g_drawings.object(key))
            return *hit;
    }
    QImage drawing = render(path, pixelSize, color, blurPx);
    QMutexLocker lock(&g_cacheLock);
    g_drawings.insert(key, new QImage(drawing), costOf(drawing));
    return drawing;
}

void OrvaneTintedImage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move changes where the drawing meets the device pixels, not only a resize.
    if (newGeometry != oldGeometry)
        update();
}

void OrvaneTintedImage::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Another window, or the window on a screen of another pixel ratio: drawn again in its
    // device pixels.
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        update();
}

QRectF OrvaneTintedImage::devicePixelAlignedRect(const QRectF& sceneRect, qreal dpr)
{
    // Rounded edges, not a rounded size: neighbouring items that share an edge keep sharing it.
    const qreal left = std::round(sceneRect.left() * dpr);
    const qreal top = std::round(sceneRect.top() * dpr);
    const qreal right = std::round(sceneRect.right() * dpr);
    const qreal bottom = std::round(sceneRect.bottom() * dpr);
    return QRectF(left / dpr, top / dpr, (right - left) / dpr, (bottom - top) / dpr);
}

QSGNode* OrvaneTintedImage::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<TintedNode*>(old);
    QQuickWindow* win = window();
    const qreal dpr = win ? win->effectiveDevicePixelRatio() : 1.0;
    // The drawing covers whole device pixels and is drawn at exactly their number: a texture
    // stretched over a fractional size or placed between pixels is resampled and comes out
    // soft (1.5x, or any size or inset that is not a whole number of device pixels).
    const QPointF origin = mapToScene(QPointF(0, 0));
    const QRectF aligned = devicePixelAlignedRect(QRectF(origin, size()), dpr);
    const QRectF rect(aligned.topLeft() - origin, aligned.size());
    const QSize pixels(static_cast<int>(std::lround(aligned.width() * dpr)),
        static_cast<int>(std::lround(aligned.height() * dpr)));
    if (!win || m_source.isEmpty() || pixels.isEmpty() || m_color.alpha() == 0) {
        delete node;
        m_textureKey.clear();
        return nullptr;
    }
    const QString path = localPath();
    const QString key = u"%1|%2x%3|%4|%5"_s.arg(path)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(m_color.rgba())
                            .arg(m_blurRadius * dpr);
    if (!node || key != m_textureKey) {
        const QImage drawing = sharedRender(path, pixels, m_color, m_blurRadius * dpr);
        if (drawing.isNull()) {
            delete node;
            m_textureKey.clear();
            return nullptr;
        }
        if (!node)
            node = new TintedNode;
        node->show(win->createTextureFromImage(drawing));
        m_textureKey = key;
    }
    node->setRect(rect);
    return node;
}

} // namespace orvane
