/*
 * Reads invite codes from live video frames and from picture files, both through InviteQrDecoder.
 * A frame passes several gates before it is decoded: reading must be active, no invite found yet,
 * and enough time gone since the last decode. Finding an invite closes the gate until setActive()
 * goes from false to true.
 */
#include "qr_camera_reader.h"

#include "invite_qr_decoder.h"
#include "invite_qr_scanner.h"

#include <QImage>
#include <QImageReader>
#include <QVideoFrame>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

QVariantMap statusOf(const InviteQrScan& scan)
{
    if (scan.invite) {
        return { { u"status"_s, u"invite"_s }, { u"url"_s, scan.invite->url() }, { u"host"_s, scan.invite->host },
            { u"code"_s, scan.invite->code } };
    }
    return { { u"status"_s, scan.sawCode() ? u"notInvite"_s : u"noCode"_s } };
}

} // namespace

QrCameraReader::QrCameraReader(QObject* parent)
    : QObject(parent)
{
}

void QrCameraReader::setVideoSink(QObject* object)
{
    // An object that is not a QVideoSink gives null here, which detaches the current sink.
    auto* sink = qobject_cast<QVideoSink*>(object);
    if (m_sink == sink)
        return;
    // The old sink is cut off first; otherwise its frames would keep arriving beside those of the
    // new one.
    disconnect(m_frames);
    m_sink = sink;
    if (m_receivingFrames) {
        m_receivingFrames = false;
        Q_EMIT receivingFramesChanged();
    }
    if (sink)
        m_frames = connect(sink, &QVideoSink::videoFrameChanged, this, &QrCameraReader::onFrame);
}

void QrCameraReader::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        m_found = false;
}

void QrCameraReader::onFrame(const QVideoFrame& frame)
{
    // This comes before the gates below, so arriving frames are reported even while reading is
    // paused.
    if (!m_receivingFrames && frame.isValid()) {
        m_receivingFrames = true;
        Q_EMIT receivingFramesChanged();
    }
    if (!m_active || m_found || !frame.isValid())
        return;
    // The timer is invalid until the first decode, so the first frame is read at once; later ones
    // wait 200 ms from the start of the previous decode.
    if (m_sinceLastRead.isValid() && m_sinceLastRead.elapsed() < InviteQrScanner::frameIntervalMs)
        return;
    m_sinceLastRead.start();
    const InviteQrScan scan = InviteQrDecoder::scan(frame.toImage());
    if (!scan.invite)
        return;
    // Set before the signal, so that a receiver that turns reading off and on again is not
    // overruled afterwards.
    m_found = true;
    Q_EMIT inviteFound(scan.invite->url(), scan.invite->host, scan.invite->code);
}

QVariantMap QrCameraReader::readImageFile(const QUrl& fileUrl) const
{
    if (!fileUrl.isLocalFile())
        return { { u"status"_s, u"unreadable"_s } };
    QImageReader reader(fileUrl.toLocalFile());
    reader.setAutoTransform(true);
    // A picture too big to be a photo of a code is not decoded at full size.
    const QSize size = reader.size();
    // The limit is 4 * 1600 = 6400: an 8000 x 6000 picture is read at 1600 x 1200. If the size is
    // unknown, the picture is read in full.
    if (size.isValid() && std::max(size.width(), size.height()) > 4 * InviteQrDecoder::maxSide)
        reader.setScaledSize(size.scaled(InviteQrDecoder::maxSide, InviteQrDecoder::maxSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return { { u"status"_s, u"unreadable"_s } };
    return statusOf(InviteQrDecoder::scan(image));
}

} // namespace orvane

/// What InviteQrScanner looks up after loading this library.
extern "C" Q_DECL_EXPORT QObject* orvane_create_qr_camera_reader(QObject* parent)
{
    return new orvane::QrCameraReader(parent);
}
