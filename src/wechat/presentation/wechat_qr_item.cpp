#include "wechat_qr_item.h"

#include "wechat_qr.h"

#include <QPainter>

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
    m_modules = wechatQrModules(content);
    Q_EMIT contentChanged();
    update();
}

void WechatQrCode::paint(QPainter* painter)
{
    if (m_modules.isNull())
        return;
    const qreal side = qMin(width(), height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side), m_modules);
}

} // namespace orvane
