/*
 * Draws rounded, bordered, gradient or blurred boxes and a two-spot canvas background through one
 * scene-graph shader. Property changes on an item schedule an update; updatePaintNode then packs
 * the appearance into BoxParams, stores it in the node's material and rebuilds the node's
 * rectangle. BoxShader later copies that block into the uniform buffer. Both items use the same
 * node class, material and block, so a change to the block's layout affects both of them and the
 * shader sources. Large one-colour boxes get a plain child rectangle for their middle.
 */
#include "gradient_box.h"

#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGVertexColorMaterial>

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
    // Drawing mode: 0 for a linear gradient, 1 for a radial one, 2 for the canvas.
    float radial = 0;
    float size[2] = { 0, 0 };
    float center[2] = { 0, 0 };
    float gradientRadius = 0;
    float stopCount = 0;
    float softness = 0;
    // Padding that must stay: std140 aligns a vec4 to 16 bytes, and with this float borderColor
    // starts at 68 + 44 = 112.
    float unused = 0;
    float borderColor[4] = { 0, 0, 0, 0 };
    // In canvas mode these slots hold the two spots' vectors instead of gradient stops.
    float stops[8] = {};
    float colors[8][4] = {};
};
constexpr int paramsOffset = 68; // mat4 (64) + opacity (4)
constexpr int uniformSize = 288;
// The block is 55 floats, 220 bytes, and 68 + 220 = 288. A field added or removed without changing
// the shader's block stops the build here.
static_assert(paramsOffset + sizeof(BoxParams) == uniformSize);

// Scene-graph blending expects premultiplied colour: half-transparent red becomes (0.5, 0, 0,
// 0.5).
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
    // Without this flag the node could be drawn as opaque, and translucent fills and rounded
    // corners would not blend with what lies behind.
    BoxMaterial() { setFlag(Blending); }

    QSGMaterialType* type() const override
    {
        // One static object identifies all box materials, so the renderer shares one shader among
        // them and only compares materials of this type, which makes the cast in compare valid.
        static QSGMaterialType type;
        return &type;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override
    {
        // Comparing bytes works because the struct holds only floats and so has no padding; 0
        // tells the renderer that two boxes can share their uniforms.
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
        // Matrix and opacity are written only when they changed; the box's own parameters are
        // written on each call, since the material may be a different one.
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
    // Geometry and material are members, so the ownership flags stay unset; with them the scene
    // graph would delete objects it must not.
    BoxNode()
        : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }
    // Deleting the child also detaches it from this node. It has to go before the members do,
    // because its material is m_vertexColor.
    ~BoxNode() override { delete m_interior; }
    BoxNode(const BoxNode&) = delete;
    BoxNode& operator=(const BoxNode&) = delete;

    /// The box, grown by `margin` on every side for a soft edge. With a non-empty `inner`, the
    /// shader draws only the ring around `inner`, and `inner` is filled with `flat`: software
    /// rasterisers (llvmpipe, when there is no GPU) draw a flat colour many times faster than
    /// this shader, and the large soft shadows and plain panels are flat but for their edges.
    void setRect(const QRectF& r, float margin, const QRectF& inner = {}, const QColor& flat = {})
    {
        const float l = -margin;
        const float t = -margin;
        const float rt = static_cast<float>(r.width()) + margin;
        const float b = static_cast<float>(r.height()) + margin;
        if (inner.isEmpty()) {
            m_geometry.allocate(4);
            auto* v = m_geometry.vertexDataAsTexturedPoint2D();
            // The texture coordinates repeat the position in item units instead of 0 to 1, which
            // lets the shader measure distances from the box's edges. With a margin of 6, a box
            // 100 wide runs from -6 to 106.
            v[0].set(l, t, l, t);
            v[1].set(rt, t, rt, t);
            v[2].set(l, b, l, b);
            v[3].set(rt, b, rt, b);
            setInterior({}, {});
        } else {
            // A strip around the ring: outer and inner corners in turn, back to the first pair.
            const float il = static_cast<float>(inner.left());
            const float it = static_cast<float>(inner.top());
            const float ir = static_cast<float>(inner.right());
            const float ib = static_cast<float>(inner.bottom());
            const float outer[4][2] = { { l, t }, { rt, t }, { rt, b }, { l, b } };
            const float in[4][2] = { { il, it }, { ir, it }, { ir, ib }, { il, ib } };
            m_geometry.allocate(10);
            auto* v = m_geometry.vertexDataAsTexturedPoint2D();
            // Four corner pairs plus the first one again make 10 vertices; at i = 4, k wraps to 0
            // and closes the ring.
            for (int i = 0; i < 5; ++i) {
                const int k = i % 4;
                v[2 * i].set(outer[k][0], outer[k][1], outer[k][0], outer[k][1]);
                v[2 * i + 1].set(in[k][0], in[k][1], in[k][0], in[k][1]);
            }
            setInterior(inner, flat);
        }
        markDirty(DirtyGeometry);
    }

    BoxMaterial m_material;

private:
    // Creates, updates or removes the child that fills the middle. An empty rectangle removes it,
    // so a box that shrinks or gains a gradient leaves no stale fill behind.
    void setInterior(const QRectF& inner, const QColor& flat)
    {
        if (inner.isEmpty()) {
            if (m_interior) {
                removeChildNode(m_interior);
                delete m_interior;
                m_interior = nullptr;
            }
            return;
        }
        // Vertex colours rather than a flat-colour material: plain rectangles draw with them
        // already, so no other shader program has to be built (llvmpipe keeps each compiled
        // program in memory).
        if (!m_interior) {
            m_interior = new QSGGeometryNode;
            m_interiorGeometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 4);
            m_interiorGeometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
            m_interior->setGeometry(m_interiorGeometry);
            // The child frees its geometry, so m_interiorGeometry is valid only while m_interior
            // is set. The material is a member of this node and must not get the matching
            // ownership flag.
            m_interior->setFlag(QSGNode::OwnsGeometry);
            m_interior->setMaterial(&m_vertexColor);
            appendChildNode(m_interior);
        }
        // Premultiplied, as the material takes them.
        const auto channel = [&](float c) { return static_cast<uchar>(std::lround(c * flat.alphaF() * 255)); };
        const uchar r = channel(static_cast<float>(flat.redF()));
        const uchar g = channel(static_cast<float>(flat.greenF()));
        const uchar b = channel(static_cast<float>(flat.blueF()));
        const auto a = static_cast<uchar>(flat.alpha());
        auto* v = m_interiorGeometry->vertexDataAsColoredPoint2D();
        const auto x0 = static_cast<float>(inner.left());
        const auto y0 = static_cast<float>(inner.top());
        const auto x1 = static_cast<float>(inner.right());
        const auto y1 = static_cast<float>(inner.bottom());
        v[0].set(x0, y0, r, g, b, a);
        v[1].set(x1, y0, r, g, b, a);
        v[2].set(x0, y1, r, g, b, a);
        v[3].set(x1, y1, r, g, b, a);
        m_interior->markDirty(DirtyGeometry);
    }

    QSGGeometry m_geometry;
    QSGGeometryNode* m_interior = nullptr;
    QSGGeometry* m_interiorGeometry = nullptr;
    QSGVertexColorMaterial m_vertexColor;
};

/// The part of a one-colour box that the shader would draw as that colour alone: clear of the
/// rounded corners, the border and the soft edge (where the Gaussian has reached 99.9 %).
/// Empty when that part is too small to be worth a node of its own.
QRectF flatInterior(const QRectF& box, float radius, float borderWidth, float softness)
{
    // Radius 8, border 1 and softness 10 give an inset of 8 + 30 + 1 = 39. A 200 by 150 box then
    // keeps a 122 by 72 middle, while a 100 by 100 box would keep only 22 by 22, below the
    // minimum, and is left wholly to the shader.
    const qreal inset = std::ceil(std::max({ radius, borderWidth, 0.0F }) + 3 * softness + 1);
    const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
    constexpr qreal minimumSide = 48;
    return inner.width() >= minimumSide && inner.height() >= minimumSide ? inner : QRectF();
}

} // namespace

OrvaneGradientBox::OrvaneGradientBox(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Qt calls updatePaintNode only for items with this flag.
    setFlag(ItemHasContents, true);
}

// Shared by the setters. An unchanged value returns early, so it costs no repaint and sends no
// signal that would re-evaluate bindings.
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
// Clamped before the comparison, so a negative value counts as 0 and setting it on a sharp box
// changes nothing.
void OrvaneGradientBox::setSoftness(qreal v) { assign(m_softness, std::max<qreal>(0, v)); }

void OrvaneGradientBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Moving the item needs no new node content, since the parameters depend on its size only.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

// Qt calls this on the render thread while the GUI thread is blocked, so the members can be read
// without a lock. The old node is reused when there is one; a box with no area, or with neither
// fill nor visible border, deletes it and returns null.
QSGNode* OrvaneGradientBox::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const QRectF box(0, 0, width(), height());
    // A non-empty colour list wins over the single colour, and a fully transparent single colour
    // counts as no fill.
    const QVariantList colors = !m_colors.isEmpty() ? m_colors
        : m_color.alpha() > 0                       ? QVariantList { m_color }
                                                    : QVariantList {};
    // maxStops must not exceed the 8 slots in BoxParams, since the loop below writes n entries.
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
    // Maps -1..1 to the box: 0 is the middle, and x = 0.5 on a width of 200 lands at 150.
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
    // Three colours without stops get 0, 0.5 and 1; given stops 0.6 and 0.3 become 0.6 and 0.6. A
    // single colour without a stop gets 0, which avoids dividing by n - 1 = 0.
    for (int i = 0; i < n; ++i) {
        const qreal at = i < m_stops.size() ? m_stops.at(i).toReal() : (n > 1 ? qreal(i) / qreal(n - 1) : 0);
        const float clamped = std::max(previous, static_cast<float>(std::clamp<qreal>(at, 0, 1)));
        p.stops[i] = clamped;
        previous = clamped;
        premultiplied(colors.at(i).value<QColor>(), p.colors[i]);
    }
    node->m_material.params = p;
    node->markDirty(QSGNode::DirtyMaterial);
    const QColor flat = n == 1 ? colors.at(0).value<QColor>() : QColor();
    // The margin of three times the softness leaves room outside the box for the blur to fade,
    // matching the same allowance inside in flatInterior. Only a single, non-radial colour gets a
    // flat middle, because a gradient differs from pixel to pixel.
    node->setRect(box, std::ceil(3 * p.softness),
        n == 1 && !m_radial ? flatInterior(box, p.radius, p.borderWidth, p.softness) : QRectF(), flat);
    return node;
}

OrvaneCanvas::OrvaneCanvas(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    // Repaints on the signal itself, so a setter that emits it needs no update call of its own.
    connect(this, &OrvaneCanvas::appearanceChanged, this, &QQuickItem::update);
}

void OrvaneCanvas::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

// Follows the same node life cycle as the gradient box, but always draws the full rectangle: there
// is no border, softness or flat middle here.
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
    // Spot k uses stops 4k to 4k + 2 and colours 2 + 3k to 4 + 3k. The first spot thus takes
    // colour slots 2 to 4 and the second 5 to 7, after the start and end colours in 0 and 1.
    // QVariantList::value returns an invalid variant past the end, so a list shorter than three is
    // not read out of bounds.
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
