#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// A monochrome image (SVG or raster with transparency) drawn as a silhouette in one colour,
/// optionally blurred. Works on every scene-graph backend, unlike a shader overlay. Drawings
/// are shared: every item showing the same image at the same size, colour and blur uses one
/// drawing, and each source file is decoded once.
class OrvaneTintedImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// qrc: or file: address of the image.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    /// Silhouette colour; its alpha becomes the drawing's opacity.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// Gaussian-like blur (sigma, logical pixels); the image then shrinks inside a margin of
    /// three sigma so the blur has room.
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY blurRadiusChanged)
    /// The image could be read.
    Q_PROPERTY(bool valid READ valid NOTIFY sourceChanged)
public:
    explicit OrvaneTintedImage(QQuickItem* parent = nullptr);

    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius);
    [[nodiscard]] bool valid() const;

    /// The silhouette at `pixelSize` device pixels in `color` (its alpha included); exposed
    /// for tests.
    [[nodiscard]] static QImage render(const QString& path, QSize pixelSize, const QColor& color, qreal blurPx);
    /// render(), from the shared drawings when the same one was made before.
    [[nodiscard]] static QImage sharedRender(const QString& path, QSize pixelSize, const QColor& color, qreal blurPx);
    /// `sceneRect` with its edges moved to the nearest device pixel edges at ratio `dpr`, in
    /// scene coordinates: where the drawing goes, one texture pixel per device pixel.
    [[nodiscard]] static QRectF devicePixelAlignedRect(const QRectF& sceneRect, qreal dpr);

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

Q_SIGNALS:
    void sourceChanged();
    void colorChanged();
    void blurRadiusChanged();

private:
    [[nodiscard]] QString localPath() const;

    QUrl m_source;
    QColor m_color = Qt::black;
    qreal m_blurRadius = 0;
    QString m_textureKey; // what the node's texture shows (render thread)
};

} // namespace orvane
