#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickItem>
#include <QVariantList>
#include <QVector4D>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// A rounded box filled with a diagonal (top-left → bottom-right) or radial gradient and an
/// optional border. Qt Quick's Rectangle only has vertical and horizontal gradients. Drawn by
/// the graphics hardware (no image in memory however large the box); up to eight colours.
class OrvaneGradientBox : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// Gradient colours, in order.
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY appearanceChanged)
    /// One plain colour, used when `colors` is empty: the box is then a rounded rectangle
    /// drawn like every other box (one shader program for all of them).
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    /// Stop positions 0..1, one per colour; empty spreads the colours evenly.
    Q_PROPERTY(QVariantList stops READ stops WRITE setStops NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY appearanceChanged)
    /// Radial instead of diagonal.
    Q_PROPERTY(bool radial READ radial WRITE setRadial NOTIFY appearanceChanged)
    /// Radial centre in the box's −1…1 coordinates.
    Q_PROPERTY(QPointF center READ center WRITE setCenter NOTIFY appearanceChanged)
    /// Gaussian sigma of the edge, logical pixels; 0 is a crisp edge. A soft box (a shadow)
    /// draws beyond its bounds by three sigma.
    Q_PROPERTY(qreal softness READ softness WRITE setSoftness NOTIFY appearanceChanged)
    /// Radial radius as a fraction of the box's shorter side.
    Q_PROPERTY(qreal radiusFraction READ radiusFraction WRITE setRadiusFraction NOTIFY appearanceChanged)
public:
    explicit OrvaneGradientBox(QQuickItem* parent = nullptr);

    [[nodiscard]] QVariantList colors() const { return m_colors; }
    void setColors(const QVariantList& v);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& v);
    [[nodiscard]] QVariantList stops() const { return m_stops; }
    void setStops(const QVariantList& v);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal v);
    [[nodiscard]] QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& v);
    [[nodiscard]] qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal v);
    [[nodiscard]] bool radial() const { return m_radial; }
    void setRadial(bool v);
    [[nodiscard]] QPointF center() const { return m_center; }
    void setCenter(const QPointF& v);
    [[nodiscard]] qreal softness() const { return m_softness; }
    void setSoftness(qreal v);
    [[nodiscard]] qreal radiusFraction() const { return m_radiusFraction; }
    void setRadiusFraction(qreal v);

    /// Most colours a gradient can have; further ones are ignored.
    static constexpr int maxStops = 8;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    template <typename T> void assign(T& field, const T& value);

    QVariantList m_colors;
    QColor m_color = Qt::transparent;
    QVariantList m_stops;
    qreal m_radius = 0;
    QColor m_borderColor = Qt::transparent;
    qreal m_borderWidth = 0;
    bool m_radial = false;
    QPointF m_center;
    qreal m_radiusFraction = 0.5;
    qreal m_softness = 0;
};

/// The window canvas: a diagonal gradient (top-left → bottom-right) with two soft radial light
/// spots over it, in one pass drawn exactly like the gradient boxes (same shader program and
/// state: every distinct one is compiled on first use, ~1 MB each with a software renderer).
class OrvaneCanvas : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor startColor MEMBER m_startColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor endColor MEMBER m_endColor NOTIFY appearanceChanged)
    /// A spot's centre (x, y, logical pixels) and radius (z); it fades through its three
    /// colours at 0, 0.5 and 0.95 of its radius.
    Q_PROPERTY(QVector4D spotA MEMBER m_spotA NOTIFY appearanceChanged)
    Q_PROPERTY(QVariantList spotAColors MEMBER m_spotAColors NOTIFY appearanceChanged)
    Q_PROPERTY(QVector4D spotB MEMBER m_spotB NOTIFY appearanceChanged)
    Q_PROPERTY(QVariantList spotBColors MEMBER m_spotBColors NOTIFY appearanceChanged)
public:
    explicit OrvaneCanvas(QQuickItem* parent = nullptr);

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    QColor m_startColor;
    QColor m_endColor;
    QVector4D m_spotA;
    QVariantList m_spotAColors;
    QVector4D m_spotB;
    QVariantList m_spotBColors;
};

} // namespace orvane
