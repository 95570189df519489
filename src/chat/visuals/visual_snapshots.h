#pragma once

#include <QHash>
#include <QImage>
#include <QQuickImageProvider>
#include <QString>

class QQmlEngine;

namespace orvane {

/// The last frame of each chart seen in this run, by visual id, with the height it had: a
/// visual that scrolls back into view shows it at once, until its live view is ready. Only
/// chart pages hand one in (ECharts draws into a canvas it can export).
class VisualSnapshots {
public:
    struct Entry {
        QImage image;
        double height = 0;
    };
    /// Keeps `dataUrl` (a PNG as a data: URL from the page) for `visualId`. Anything else, or
    /// an image larger than the cap, is dropped. False when nothing was kept.
    static bool keep(const QString& visualId, const QString& dataUrl, double height);
    [[nodiscard]] static const Entry* find(const QString& visualId);
    /// Every kept frame by visual id: a copy another thread may read (an export's, say).
    [[nodiscard]] static QHash<QString, QImage> frames();
    /// Makes `image://orvane-visual-snapshot/<revision>/<visual id>` work in `engine`.
    static void install(QQmlEngine* engine);

    static constexpr int maxEntries = 64;
    static constexpr qsizetype maxBytes = 4 * 1024 * 1024;
};

class VisualSnapshotProvider : public QQuickImageProvider {
public:
    VisualSnapshotProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace orvane
