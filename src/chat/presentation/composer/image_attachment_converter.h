#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QIODevice;

namespace orvane {

/// Widest image the composer attaches, in pixels; wider ones are scaled down to it.
inline constexpr int attachmentMaxWidth = 1280;
/// JPEG quality of attached images.
inline constexpr int attachmentJpegQuality = 70;

/// An image made ready to send: JPEG bytes and the name shown on the attachment chip.
struct ConvertedImage {
    QByteArray jpeg;
    QString fileName;
    QSize size;
};

/// Whether a file name (its last "/"-separated part) ends in a known image extension,
/// ignoring case.
[[nodiscard]] bool isAttachableImageName(const QString& name);

/// Decodes an image and encodes it as JPEG at attachment quality, no wider than the maximum.
/// The decoder is told the target size first, so a huge photo is never held at full size where
/// its format can decode scaled. Bytes that do not decode (whatever the name says) yield none.
[[nodiscard]] std::optional<ConvertedImage> convertImageForAttachment(QIODevice& device);

/// Walks dropped or picked items in order and converts the first image file that decodes;
/// folders, other files and undecodable ones are skipped. Blocking: runs on a worker thread.
[[nodiscard]] std::optional<ConvertedImage> convertFirstImage(const QList<QUrl>& urls);

/// Converts dropped or picked files off the interface thread and hands back the first image
/// as the composer's pending attachment. Owned by the composer: a result that arrives after
/// the composer is gone is dropped.
class ImageAttachmentConverter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// A conversion is running.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ImageAttachmentConverter(QObject* parent = nullptr);

    [[nodiscard]] bool busy() const { return m_running > 0; }

    /// Starts converting `urls` (file URLs, in order). Emits `converted` with the first image
    /// that converts, or nothing when none does.
    Q_INVOKABLE void convert(const QList<QUrl>& urls);

Q_SIGNALS:
    /// { mime: "image/jpeg", dataBase64, fileName }
    void converted(const QVariantMap& attachment);
    void busyChanged();

private:
    int m_running = 0;
    /// Only the newest conversion's result is applied.
    int m_generation = 0;
};

} // namespace orvane
