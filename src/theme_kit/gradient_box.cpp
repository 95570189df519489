#include "gradient_box.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace orvane {

OrvaneGradientBox::OrvaneGradientBox(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

template <typename T> void OrvaneGradientBox::assign(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    update();
    Q_EMIT appearanceChanged();
}

void OrvaneGradientBox::setColors(const QVariantList& v) { assign(m_colors, v); }
void OrvaneGradientBox::setStops(const QVariantList& v) { assign(m_stops, v); }
void OrvaneGradientBox::setRadius(qreal v) { assign(m_radius, v); }
void OrvaneGradientBox::setBorderColor(const QColor& v) { assign(m_borderColor, v); }
void OrvaneGradientBox::setBorderWidth(qreal v) { assign(m_borderWidth, v); }
void OrvaneGradientBox::setRadial(bool v) { assign(m_radial, v); }
void OrvaneGradientBox::setCenter(const QPointF& v) { assign(m_center, v); }
void OrvaneGradientBox::setRadiusFraction(qreal v) { assign(m_radiusFraction, v); }

void OrvaneGradientBox::paint(QPainter* painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal r = std::min({ m_radius, box.width() / 2, box.height() / 2 });
    QPainterPath shape;
    shape.addRoundedRect(box, r, r);

    QGradientStops stops;
    const qsizetype n = m_colors.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qreal at = i < m_stops.size() ? m_stops.at(i).toReal() : (n > 1 ? qreal(i) / qreal(n - 1) : 0);
        stops.append({ std::clamp<qreal>(at, 0, 1), m_colors.at(i).value<QColor>() });
    }
    if (n == 1)
        painter->fillPath(shape, stops.first().second);
    else if (n > 1) {
        if (m_radial) {
            const QPointF c(box.width() * (m_center.x() + 1) / 2, box.height() * (m_center.y() + 1) / 2);
            QRadialGradient g(c, m_radiusFraction * std::min(box.width(), box.height()));
            g.setStops(stops);
            painter->fillPath(shape, g);
        } else {
            QLinearGradient g(box.topLeft(), box.bottomRight());
            g.setStops(stops);
            painter->fillPath(shape, g);
        }
    }
    if (m_borderWidth > 0 && m_borderColor.alpha() > 0) {
        const qreal half = m_borderWidth / 2;
        const QRectF inner = box.adjusted(half, half, -half, -half);
        const qreal ir = std::max<qreal>(0, r - half);
        painter->setPen(QPen(m_borderColor, m_borderWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(inner, ir, ir);
    }
}

} // namespace orvane
