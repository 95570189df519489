/*
 * Finds QR codes in a picture by reducing it to an 8-bit grey image and handing that to ZXing. The
 * steps run in order: shrink, put on white, convert, decode. A null image gives the same empty
 * result as a picture without a code.
 */
#include "qr/invite_qr_decoder.h"

#include <QImage>
#include <QPainter>

#include <ZXing/ReadBarcode.h>

namespace orvane {

InviteQrScan InviteQrDecoder::scan(const QImage& image)
{
    InviteQrScan scan;
    if (image.isNull())
        return scan;
    QImage gray = image;
    // A 4000 x 3000 picture becomes 1600 x 1200; smaller ones are not enlarged.
    if (std::max(gray.width(), gray.height()) > maxSide)
        gray = gray.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Transparent pixels count as white: a code saved as black on transparent is common.
    if (gray.hasAlphaChannel()) {
        QImage flattened(gray.size(), QImage::Format_RGB32);
        flattened.fill(Qt::white);
        QPainter(&flattened).drawImage(0, 0, gray);
        gray = flattened;
    }
    gray = gray.convertToFormat(QImage::Format_Grayscale8);

    // The view refers to the pixels of `gray`, which must stay alive and unchanged while decoding.
    // Rows are padded to four bytes, so a width of 1001 has a stride of 1004.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(gray.bytesPerLine()));
    const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        const std::string utf8 = result.text();
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        scan.texts.append(text);
        if (!scan.invite)
            scan.invite = InviteUrl::fromScannedText(text);
    }
    return scan;
}

} // namespace orvane
