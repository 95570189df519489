#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// A monochrome image (SVG or raster with transparency) drawn as a silhouette in one colour,
/// optionally blurred. Works on every scene-graph backend, unlike a shader overlay.
class OrvaneTintedImage : public QQuickPaintedItem {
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

    void paint(QPainter* painter) override;

    /// The silhouette at `pixelSize` device pixels (cached by the caller); exposed for tests.
    [[nodiscard]] static QImage render(const QString& path, QSize pixelSize, const QColor& color, qreal blurPx);

Q_SIGNALS:
    void sourceChanged();
    void colorChanged();
    void blurRadiusChanged();

private:
    [[nodiscard]] QString localPath() const;

    QUrl m_source;
    QColor m_color = Qt::black;
    qreal m_blurRadius = 0;
    QImage m_cache;
    QString m_cacheKey;
};

} // namespace orvane
