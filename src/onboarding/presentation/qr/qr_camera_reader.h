#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QVideoSink>

namespace orvane {

/// The camera half of the invite-QR scanner, in a library of its own so that the camera
/// stack (Qt Multimedia, its audio and codec libraries) and the QR reader are loaded only
/// when a scanner is first made. InviteQrScanner drives it by its properties, signals and
/// readImageFile().
class QrCameraReader : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* videoSink READ videoSink WRITE setVideoSink)
    Q_PROPERTY(bool active READ active WRITE setActive)
    Q_PROPERTY(bool receivingFrames READ receivingFrames NOTIFY receivingFramesChanged)
public:
    explicit QrCameraReader(QObject* parent = nullptr);

    [[nodiscard]] QObject* videoSink() const { return m_sink; }
    void setVideoSink(QObject* sink);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] bool receivingFrames() const { return m_receivingFrames; }

    Q_INVOKABLE QVariantMap readImageFile(const QUrl& fileUrl) const;

Q_SIGNALS:
    void inviteFound(const QString& url, const QString& host, const QString& code);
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
