#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// Watches the camera's frames for an invite QR code, and reads picked pictures of one.
/// QML gives it the VideoOutput's sink; it reports the first invite link once.
/// The reading is done by the camera library (QrCameraReader), loaded when the first scanner
/// is made, so that starting the app does not load the camera stack.
class InviteQrScanner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The sink the camera's frames arrive at (VideoOutput.videoSink, a QVideoSink).
    Q_PROPERTY(QObject* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    /// Frames are read only while true.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    /// Whether any frame has arrived since the sink was set.
    Q_PROPERTY(bool receivingFrames READ receivingFrames NOTIFY receivingFramesChanged)
    /// The camera library could be loaded (without it nothing is read).
    Q_PROPERTY(bool available READ available CONSTANT)
public:
    /// Frames are read at most this often: enough to find a code at once, little load.
    static constexpr int frameIntervalMs = 200;

    explicit InviteQrScanner(QObject* parent = nullptr);

    [[nodiscard]] QObject* videoSink() const { return m_sink; }
    void setVideoSink(QObject* sink);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] bool receivingFrames() const;
    [[nodiscard]] bool available() const { return m_reader != nullptr; }

    /// Reads a picture file. The map's "status" is "invite" (with "url", "host", "code"),
    /// "notInvite" (a QR code, but no invite link), "noCode" or "unreadable" (not a picture,
    /// or no camera library).
    Q_INVOKABLE QVariantMap readImageFile(const QUrl& fileUrl) const;

Q_SIGNALS:
    /// The first invite link seen in a frame; emitted once until `active` is set again.
    void inviteFound(const QString& url, const QString& host, const QString& code);
    void videoSinkChanged();
    void activeChanged();
    void receivingFramesChanged();

private:
    QPointer<QObject> m_sink;
    QObject* m_reader = nullptr; // QrCameraReader from the camera library; a child
    bool m_active = true;
};

} // namespace orvane
