#include "image_attachment_converter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

using namespace Qt::StringLiterals;

namespace orvane {

bool isAttachableImageName(const QString& name)
{
    const QString last = name.section(u'/', -1).toLower();
    static const QStringList extensions { u".png"_s, u".jpg"_s, u".jpeg"_s, u".gif"_s, u".webp"_s, u".bmp"_s,
        u".tif"_s, u".tiff"_s };
    for (const QString& extension : extensions) {
        if (last.endsWith(extension))
            return true;
    }
    return false;
}

std::optional<ConvertedImage> convertImageForAttachment(QIODevice& device)
{
    // No format given: the reader goes by the bytes, so a text file named ".png" fails here.
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;

    const QSize stored = reader.size();
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const int shownWidth = turned ? stored.height() : stored.width();
    if (stored.isValid() && shownWidth > attachmentMaxWidth) {
        // The scaled size is in stored orientation; the shown width ends up at the maximum.
        const double factor = double(attachmentMaxWidth) / shownWidth;
        QSize scaled(int(std::lround(stored.width() * factor)), int(std::lround(stored.height() * factor)));
        if (turned)
            scaled.setHeight(attachmentMaxWidth);
        else
            scaled.setWidth(attachmentMaxWidth);
        reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A reader that could not tell the size up front decoded it whole.
    if (image.width() > attachmentMaxWidth)
        image = image.scaledToWidth(attachmentMaxWidth, Qt::SmoothTransformation);
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: see-through parts become white, not black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }

    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(attachmentJpegQuality);
    if (!writer.write(image))
        return std::nullopt;
    return ConvertedImage { jpeg, QString(), image.size() };
}

std::optional<ConvertedImage> convertFirstImage(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (!info.isFile() || !isAttachableImageName(info.fileName()))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        auto image = convertImageForAttachment(file);
        if (!image)
            continue;
        image->fileName = info.fileName();
        return image;
    }
    return std::nullopt;
}

ImageAttachmentConverter::ImageAttachmentConverter(QObject* parent)
    : QObject(parent)
{
}

void ImageAttachmentConverter::convert(const QList<QUrl>& urls)
{
    const int generation = ++m_generation;
    if (m_running++ == 0)
        Q_EMIT busyChanged();
    // The watcher is this object's child: once the composer (and so this object) is gone, the
    // worker's result has no one left to reach. (QFuture::then with a context object asserts in
    // Qt 6.4 when the context dies first.)
    auto* watcher = new QFutureWatcher<std::optional<ConvertedImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (--m_running == 0)
            Q_EMIT busyChanged();
        const std::optional<ConvertedImage> image = watcher->result();
        if (!image || generation != m_generation)
            return;
        Q_EMIT converted(QVariantMap {
            { u"mime"_s, u"image/jpeg"_s },
            { u"dataBase64"_s, QString::fromLatin1(image->jpeg.toBase64()) },
            { u"fileName"_s, image->fileName },
        });
    });
    watcher->setFuture(QtConcurrent::run(convertFirstImage, urls));
}

} // namespace orvane
