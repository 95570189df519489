#include "core/logging/orvane_logger.h"
#include "os_speech_recognizer.h"
#include "speech_recognizer.h"
#include "unavailable_speech_recognizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <chrono>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

using CreateBackend = SttBackend* (*)(const std::function<QString()>*);

/// Where the engine library may be. The installed copy comes first, so that an installed app
/// never loads a build tree's library that happens to exist on the machine.
QStringList candidates()
{
    QStringList paths;
#if defined(Q_OS_UNIX)
    static const char anchor = 0;
    Dl_info info {};
    if (dladdr(&anchor, &info) != 0 && info.dli_fname)
        paths << QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(u"orvane_speech"_s);
#endif
    paths << QDir(QCoreApplication::applicationDirPath()).filePath(u"orvane_speech"_s);
#if defined(ORVANE_SPEECH_LIBRARY)
    paths << QStringLiteral(ORVANE_SPEECH_LIBRARY);
#endif
    return paths;
}

/// The library's factory, resolved once per process; the library stays loaded.
CreateBackend backendFactory()
{
    static const CreateBackend factory = []() -> CreateBackend {
        for (const QString& path : candidates()) {
            QLibrary library(path);
            if (!library.load())
                continue;
            if (auto create = reinterpret_cast<CreateBackend>(library.resolve("orvane_create_speech_backend")))
                return create;
        }
        OrvaneLogger::root().warn(u"speech.engine_library_missing"_s);
        return nullptr;
    }();
    return factory;
}

} // namespace

std::unique_ptr<SpeechRecognizer> speechRecognizerFactory(std::function<QString()> interfaceLanguage)
{
    const CreateBackend create = backendFactory();
    if (!create)
        return std::make_unique<UnavailableSpeechRecognizer>();
    std::unique_ptr<SttBackend> backend(create(&interfaceLanguage));
    if (!backend)
        return std::make_unique<UnavailableSpeechRecognizer>();
    return std::make_unique<OsSpeechRecognizer>(std::move(backend), std::chrono::seconds(3));
}

} // namespace orvane
