/*
 * Encodes the text once when it changes and keeps the module image, so that a repaint only has to
 * scale it.
 */
#include "wechat_qr_item.h"

#include "wechat_qr.h"

#include <QPainter>

#include <cmath>

namespace orvane {

WechatQrCode::WechatQrCode(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

void WechatQrCode::setContent(const QString& content)
{
    if (content == m_content)
        return;
    m_content = content;
    // Set before the signal, because valid is read from this image.
    m_modules = wechatQrModules(content);
    Q_EMIT contentChanged();
    update();
}

void WechatQrCode::paint(QPainter* painter)
{
    if (m_modules.isNull())
        return;
    // Whole pixels per module: every module is drawn the same size.
    const int modules = m_modules.width();
    const qreal fit = qMin(width(), height());
    // 29 modules in a 200-pixel item get floor(6.89) = 6 pixels each, so the side is 174 with 13
    // left over at each edge. An item with fewer pixels than modules is filled by plain scaling.
    const qreal side = fit >= modules ? std::floor(fit / modules) * modules : fit;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side), m_modules);
}

} // namespace orvane
