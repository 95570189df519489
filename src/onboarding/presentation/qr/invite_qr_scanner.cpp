/*
 * The QML-facing half of the scanner: it passes sink, activity and picture files to a reader
 * object from a separately loaded library, and relays the reader's signals. The reader is known
 * here only as a QObject, so the two sides meet through names in strings, which must match the
 * reader's declarations. When the library is missing, the properties still work but nothing is
 * read.
 */
#include "invite_qr_scanner.h"

#include "core/logging/orvane_logger.h"
#include "platform/module_library.h"

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

using CreateReader = QObject* (*)(QObject*);

/// The camera library's factory, resolved once per process.
CreateReader readerFactory()
{
    // A failed lookup is kept too: it is logged once and not tried again in this process.
    static const CreateReader factory = [] {
#if defined(ORVANE_QR_CAMERA_LIBRARY)
        const QString buildCopy = QStringLiteral(ORVANE_QR_CAMERA_LIBRARY);
#else
        const QString buildCopy;
#endif
        auto create = reinterpret_cast<CreateReader>(
            resolveAppModule(u"orvane_qr_camera"_s, "orvane_create_qr_camera_reader", buildCopy));
        if (!create)
            OrvaneLogger::root().warn(u"qr.camera_library_missing"_s);
        return create;
    }();
    return factory;
}

} // namespace

InviteQrScanner::InviteQrScanner(QObject* parent)
    : QObject(parent)
{
    // The reader starts active, as m_active does, so no first value is passed on; the two defaults
    // must stay equal.
    if (const CreateReader create = readerFactory())
        m_reader = create(this);
    if (!m_reader)
        return;
    // String-based connections are checked at run time, so a changed signal signature still
    // compiles but no longer connects.
    connect(m_reader, SIGNAL(inviteFound(QString, QString, QString)), this,
        SIGNAL(inviteFound(QString, QString, QString)));
    connect(m_reader, SIGNAL(receivingFramesChanged()), this, SIGNAL(receivingFramesChanged()));
}

void InviteQrScanner::setVideoSink(QObject* sink)
{
    if (m_sink == sink)
        return;
    m_sink = sink;
    if (m_reader)
        m_reader->setProperty("videoSink", QVariant::fromValue(sink));
    Q_EMIT videoSinkChanged();
}

void InviteQrScanner::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (m_reader)
        m_reader->setProperty("active", active);
    Q_EMIT activeChanged();
}

bool InviteQrScanner::receivingFrames() const
{
    return m_reader && m_reader->property("receivingFrames").toBool();
}

QVariantMap InviteQrScanner::readImageFile(const QUrl& fileUrl) const
{
    // This answer stands when there is no reader or the call fails.
    QVariantMap result { { u"status"_s, u"unreadable"_s } };
    if (m_reader)
        QMetaObject::invokeMethod(m_reader, "readImageFile", Q_RETURN_ARG(QVariantMap, result), Q_ARG(QUrl, fileUrl));
    return result;
}

} // namespace orvane
