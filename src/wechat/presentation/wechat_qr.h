#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace orvane {

/// The modules of the QR code of `content` (UTF-8, medium error correction), one pixel per
/// module, black on white, without a quiet zone. A null image when no QR code can hold it.
[[nodiscard]] QImage wechatQrModules(const QString& content);

/// The QR code of `content` as a 1024 × 1024 PNG on white, the code filling the square from
/// (81.92, 81.92) with side 860.16 (an 8 % margin on each side). Throws std::runtime_error
/// "QR rasterization returned no bytes" when nothing could be drawn.
[[nodiscard]] QByteArray renderWechatQrPng(const QString& content);

} // namespace orvane
