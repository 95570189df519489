#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// Watches the camera's frames for an invite QR code, and reads picked pictures of one.
/// QML gives it the VideoOutput's sink; it reports the first invite link once.
class InviteQrScanner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The sink the camera's frames arrive at (VideoOutput.videoSink).
    Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    /// Frames are read only while true.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    /// Whether any frame has arrived since the sink was set.
    Q_PROPERTY(bool receivingFrames READ receivingFrames NOTIFY receivingFramesChanged)
public:
    /// Frames are read at most this often: enough to find a code at once, little load.
    static constexpr int frameIntervalMs = 200;

    explicit InviteQrScanner(QObject* parent = nullptr);

    [[nodiscard]] QVideoSink* videoSink() const { return m_sink; }
    void setVideoSink(QVideoSink* sink);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] bool receivingFrames() const { return m_receivingFrames; }

    /// Reads a picture file. The map's "status" is "invite" (with "url", "host", "code"),
    /// "notInvite" (a QR code, but no invite link), "noCode" or "unreadable" (not a picture).
    Q_INVOKABLE QVariantMap readImageFile(const QUrl& fileUrl) const;

Q_SIGNALS:
    /// The first invite link seen in a frame; emitted once until `active` is set again.
    void inviteFound(const QString& url, const QString& host, const QString& code);
    void videoSinkChanged();
    void activeChanged();
    void receivingFramesChanged();

private:
    void onFrame(const QVideoFrame& frame);

    QPointer<QVideoSink> m_sink;
    QMetaObject::Connection m_frames;
    QElapsedTimer m_sinceLastRead;
    bool m_active = true;
    bool m_found = false;
    bool m_receivingFrames = false;
};

} // namespace orvane
