#include "gradient_box.h"

#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

// The shaders' uniform block (std140), after the matrix and the opacity.
struct BoxParams {
    float radius = 0;
    float borderWidth = 0;
    float radial = 0;
    float size[2] = { 0, 0 };
    float center[2] = { 0, 0 };
    float gradientRadius = 0;
    float stopCount = 0;
    float softness = 0;
    float unused = 0;
    float borderColor[4] = { 0, 0, 0, 0 };
    float stops[8] = {};
    float colors[8][4] = {};
};
constexpr int paramsOffset = 68; // mat4 (64) + opacity (4)
constexpr int uniformSize = 288;
static_assert(paramsOffset + sizeof(BoxParams) == uniformSize);

void premultiplied(const QColor& c, float* out)
{
    const float a = static_cast<float>(c.alphaF());
    out[0] = static_cast<float>(c.redF()) * a;
    out[1] = static_cast<float>(c.greenF()) * a;
    out[2] = static_cast<float>(c.blueF()) * a;
    out[3] = a;
}

class BoxMaterial : public QSGMaterial {
public:
    BoxMaterial() { setFlag(Blending); }

    QSGMaterialType* type() const override
    {
        static QSGMaterialType type;
        return &type;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override
    {
        return std::memcmp(&params, &static_cast<const BoxMaterial*>(other)->params, sizeof(BoxParams));
    }

    BoxParams params;
};

class BoxShader : public QSGMaterialShader {
public:
    BoxShader()
    {
        setShaderFileName(VertexStage, u":/Orvane/ThemeKit/shaders/gradient_box.vert.qsb"_s);
        setShaderFileName(FragmentStage, u":/Orvane/ThemeKit/shaders/gradient_box.frag.qsb"_s);
    }

    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        QByteArray* buf = state.uniformData();
        Q_ASSERT(buf->size() >= uniformSize);
        if (state.isMatrixDirty()) {
            const QMatrix4x4 m = state.combinedMatrix();
            std::memcpy(buf->data(), m.constData(), 64);
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buf->data() + 64, &opacity, 4);
        }
        std::memcpy(buf->data() + paramsOffset, &static_cast<BoxMaterial*>(newMaterial)->params, sizeof(BoxParams));
        return true;
    }
};

QSGMaterialShader* BoxMaterial::createShader(QSGRendererInterface::RenderMode) const { return new BoxShader; }

class BoxNode : public QSGGeometryNode {
public:
    BoxNode()
        : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }

    /// The box, grown by `margin` on every side for a soft edge.
    void setRect(const QRectF& r, float margin)
    {
        auto* v = m_geometry.vertexDataAsTexturedPoint2D();
        const float l = -margin;
        const float t = -margin;
        const float rt = static_cast<float>(r.width()) + margin;
        const float b = static_cast<float>(r.height()) + margin;
        v[0].set(l, t, l, t);
        v[1].set(rt, t, rt, t);
        v[2].set(l, b, l, b);
        v[3].set(rt, b, rt, b);
        markDirty(DirtyGeometry);
    }

    BoxMaterial m_material;

private:
    QSGGeometry m_geometry;
};

} // namespace

OrvaneGradientBox::OrvaneGradientBox(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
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
void OrvaneGradientBox::setColor(const QColor& v) { assign(m_color, v); }
void OrvaneGradientBox::setStops(const QVariantList& v) { assign(m_stops, v); }
void OrvaneGradientBox::setRadius(qreal v) { assign(m_radius, v); }
void OrvaneGradientBox::setBorderColor(const QColor& v) { assign(m_borderColor, v); }
void OrvaneGradientBox::setBorderWidth(qreal v) { assign(m_borderWidth, v); }
void OrvaneGradientBox::setRadial(bool v) { assign(m_radial, v); }
void OrvaneGradientBox::setCenter(const QPointF& v) { assign(m_center, v); }
void OrvaneGradientBox::setRadiusFraction(qreal v) { assign(m_radiusFraction, v); }
void OrvaneGradientBox::setSoftness(qreal v) { assign(m_softness, std::max<qreal>(0, v)); }

void OrvaneGradientBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* OrvaneGradientBox::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const QRectF box(0, 0, width(), height());
    const QVariantList colors = !m_colors.isEmpty() ? m_colors
        : m_color.alpha() > 0                       ? QVariantList { m_color }
                                                    : QVariantList {};
    const auto n = static_cast<int>(std::min<qsizetype>(colors.size(), maxStops));
    const bool hasBorder = m_borderWidth > 0 && m_borderColor.alpha() > 0;
    if (box.isEmpty() || (n == 0 && !hasBorder)) {
        delete old;
        return nullptr;
    }
    auto* node = old ? static_cast<BoxNode*>(old) : new BoxNode;

    BoxParams p;
    p.radius = static_cast<float>(std::max<qreal>(0, m_radius));
    p.borderWidth = hasBorder ? static_cast<float>(m_borderWidth) : 0.0F;
    p.radial = m_radial ? 1.0F : 0.0F;
    p.size[0] = static_cast<float>(box.width());
    p.size[1] = static_cast<float>(box.height());
    p.center[0] = static_cast<float>(box.width() * (m_center.x() + 1) / 2);
    p.center[1] = static_cast<float>(box.height() * (m_center.y() + 1) / 2);
    p.gradientRadius = static_cast<float>(m_radiusFraction * std::min(box.width(), box.height()));
    p.stopCount = static_cast<float>(n);
    p.softness = static_cast<float>(m_softness);
    if (hasBorder)
        premultiplied(m_borderColor, p.borderColor);
    // Stops as the painter takes them: clamped to 0..1, spread evenly when not given, and
    // never decreasing.
    float previous = 0;
    for (int i = 0; i < n; ++i) {
        const qreal at = i < m_stops.size() ? m_stops.at(i).toReal() : (n > 1 ? qreal(i) / qreal(n - 1) : 0);
        const float clamped = std::max(previous, static_cast<float>(std::clamp<qreal>(at, 0, 1)));
        p.stops[i] = clamped;
        previous = clamped;
        premultiplied(colors.at(i).value<QColor>(), p.colors[i]);
    }
    node->m_material.params = p;
    node->markDirty(QSGNode::DirtyMaterial);
    node->setRect(box, std::ceil(3 * p.softness));
    return node;
}

OrvaneCanvas::OrvaneCanvas(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    connect(this, &OrvaneCanvas::appearanceChanged, this, &QQuickItem::update);
}

void OrvaneCanvas::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* OrvaneCanvas::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty()) {
        delete old;
        return nullptr;
    }
    auto* node = old ? static_cast<BoxNode*>(old) : new BoxNode;

    BoxParams p;
    p.radial = 2.0F;
    p.size[0] = static_cast<float>(box.width());
    p.size[1] = static_cast<float>(box.height());
    premultiplied(m_startColor, p.colors[0]);
    premultiplied(m_endColor, p.colors[1]);
    const QVector4D spots[2] = { m_spotA, m_spotB };
    const QVariantList* spotColors[2] = { &m_spotAColors, &m_spotBColors };
    for (int k = 0; k < 2; ++k) {
        p.stops[4 * k] = spots[k].x();
        p.stops[4 * k + 1] = spots[k].y();
        p.stops[4 * k + 2] = spots[k].z();
        for (int i = 0; i < 3; ++i)
            premultiplied(spotColors[k]->value(i).value<QColor>(), p.colors[2 + 3 * k + i]);
    }
    node->m_material.params = p;
    node->markDirty(QSGNode::DirtyMaterial);
    node->setRect(box, 0);
    return node;
}

} // namespace orvane
