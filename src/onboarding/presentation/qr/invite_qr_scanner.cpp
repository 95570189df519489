#include "invite_qr_scanner.h"

#include "core/logging/orvane_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

using CreateReader = QObject* (*)(QObject*);

/// Where the camera library may be: beside the library holding this code (an installed app),
/// beside the program, then the build's own copy. The installed copy comes first, so that an
/// installed app never loads a build tree's library that happens to exist on the machine.
QStringList candidates()
{
    QStringList paths;
#if defined(Q_OS_UNIX)
    static const char anchor = 0;
    Dl_info info {};
    if (dladdr(&anchor, &info) != 0 && info.dli_fname)
        paths << QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(u"orvane_qr_camera"_s);
#endif
    paths << QDir(QCoreApplication::applicationDirPath()).filePath(u"orvane_qr_camera"_s);
#if defined(ORVANE_QR_CAMERA_LIBRARY)
    paths << QStringLiteral(ORVANE_QR_CAMERA_LIBRARY);
#endif
    return paths;
}

/// The library's factory, resolved once per process.
CreateReader readerFactory()
{
    static const CreateReader factory = []() -> CreateReader {
        for (const QString& path : candidates()) {
            QLibrary library(path);
            if (!library.load())
                continue;
            if (auto create = reinterpret_cast<CreateReader>(library.resolve("orvane_create_qr_camera_reader")))
                return create;
        }
        OrvaneLogger::root().warn(u"qr.camera_library_missing"_s);
        return nullptr;
    }();
    return factory;
}

} // namespace

InviteQrScanner::InviteQrScanner(QObject* parent)
    : QObject(parent)
{
    if (const CreateReader create = readerFactory())
        m_reader = create(this);
    if (!m_reader)
        return;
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
    QVariantMap result { { u"status"_s, u"unreadable"_s } };
    if (m_reader)
        QMetaObject::invokeMethod(m_reader, "readImageFile", Q_RETURN_ARG(QVariantMap, result), Q_ARG(QUrl, fileUrl));
    return result;
}

} // namespace orvane
