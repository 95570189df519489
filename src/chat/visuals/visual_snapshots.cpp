/*
 * Keeps decoded chart frames in a process-wide store and serves them to QML as images. A page's
 * data URL is checked and decoded before the store is touched, so a refused one leaves the earlier
 * frame in place. The provider later finds the frame by the id in the image URL.
 */
#include "visual_snapshots.h"

#include <QHash>
#include <QList>
#include <QQmlEngine>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

struct Store {
    QHash<QString, VisualSnapshots::Entry> entries;
    QList<QString> order; ///< oldest first
};

Store& store()
{
    static Store s;
    return s;
}

constexpr auto pngPrefix = "data:image/png;base64,"_L1;

} // namespace

bool VisualSnapshots::keep(const QString& visualId, const QString& dataUrl, double height)
{
    // The size limit counts the characters of the whole URL, not decoded bytes.
    if (visualId.isEmpty() || !dataUrl.startsWith(pngPrefix) || dataUrl.size() > maxBytes)
        return false;
    const QByteArray png = QByteArray::fromBase64(dataUrl.mid(pngPrefix.size()).toLatin1());
    QImage image;
    if (!image.loadFromData(png, "PNG") || image.isNull() || image.width() > 8192 || image.height() > 8192)
        return false;
    Store& s = store();
    // Only a new id joins the order list, so a replaced frame keeps its old place; a 65th id
    // evicts the one at the front.
    if (!s.entries.contains(visualId)) {
        s.order.append(visualId);
        while (s.order.size() > maxEntries)
            s.entries.remove(s.order.takeFirst());
    }
    s.entries.insert(visualId, Entry { image, height });
    return true;
}

// The pointer leads into the hash, so use it before the next keep().
const VisualSnapshots::Entry* VisualSnapshots::find(const QString& visualId)
{
    const auto it = store().entries.constFind(visualId);
    return it == store().entries.constEnd() ? nullptr : &*it;
}

QHash<QString, QImage> VisualSnapshots::frames()
{
    QHash<QString, QImage> out;
    for (auto it = store().entries.constBegin(); it != store().entries.constEnd(); ++it)
        out.insert(it.key(), it->image);
    return out;
}

void VisualSnapshots::install(QQmlEngine* engine)
{
    const QString name = u"orvane-visual-snapshot"_s;
    if (engine && !engine->imageProvider(name))
        engine->addImageProvider(name, new VisualSnapshotProvider);
}

QImage VisualSnapshotProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // The leading revision is skipped: "3/a%2Fb" gives "a/b".
    const QString visualId = QUrl::fromPercentEncoding(id.section(u'/', 1).toUtf8());
    const VisualSnapshots::Entry* entry = VisualSnapshots::find(visualId);
    QImage image = entry ? entry->image : QImage();
    if (!image.isNull() && requestedSize.isValid())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}

} // namespace orvane
