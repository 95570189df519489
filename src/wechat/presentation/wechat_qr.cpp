/*
 * Encodes text with libqrencode into a small module image, then scales that image into a PNG. A
 * null image from the first step leaves the byte array empty, which the second step turns into an
 * exception.
 */
#include "wechat_qr.h"

#include <QBuffer>
#include <QPainter>

#include <memory>
#include <qrencode.h>
#include <stdexcept>

namespace orvane {

QImage wechatQrModules(const QString& content)
{
    const QByteArray utf8 = content.toUtf8();
    if (utf8.isEmpty())
        return {};
    // Version 0 lets the library pick the smallest size that fits; the deleter frees the code on
    // each way out.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    const int width = code->width;
    QImage modules(width, width, QImage::Format_Grayscale8);
    for (int y = 0; y < width; ++y) {
        // Rows are reached through scanLine because QImage pads them to 4 bytes: 21 modules take
        // 24 bytes here but 21 in code->data. The lowest bit of a module byte alone says black.
        uchar* line = modules.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = (code->data[y * width + x] & 1) ? 0 : 255;
    }
    return modules;
}

QByteArray renderWechatQrPng(const QString& content)
{
    const QImage modules = wechatQrModules(content);
    QByteArray png;
    if (!modules.isNull()) {
        QImage picture(1024, 1024, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            // The inner block ends the painter before the picture is saved.
            QPainter painter(&picture);
            // Sharp module edges: no smoothing between black and white.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QRectF(81.92, 81.92, 860.16, 860.16), modules);
        }
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    if (png.isEmpty())
        throw std::runtime_error("QR rasterization returned no bytes");
    return png;
}

} // namespace orvane
