#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// Draws `content` as a QR code filling the item (black modules; the item's owner gives the
/// white ground and margin).
class WechatQrCode : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// The text to encode; nothing is drawn when it is empty or too long for a QR code.
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    /// The code could be drawn.
    Q_PROPERTY(bool valid READ valid NOTIFY contentChanged)
public:
    explicit WechatQrCode(QQuickItem* parent = nullptr);

    [[nodiscard]] QString content() const { return m_content; }
    void setContent(const QString& content);
    [[nodiscard]] bool valid() const { return !m_modules.isNull(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void contentChanged();

private:
    QString m_content;
    QImage m_modules;
};

} // namespace orvane
