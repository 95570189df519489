/*
 * Makes the recogniser from an engine library found at run time. The backend created through the
 * library's entry point is wrapped in an OsSpeechRecognizer; without a library or a backend the
 * caller gets an UnavailableSpeechRecognizer instead of null.
 */
#include "core/logging/orvane_logger.h"
#include "os_speech_recognizer.h"
#include "platform/module_library.h"
#include "speech_recognizer.h"
#include "unavailable_speech_recognizer.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

using CreateBackend = SttBackend* (*)(const std::function<QString()>*);

/// The engine library's factory, resolved once per process.
CreateBackend backendFactory()
{
    // A null outcome is kept too: a missing library is logged once and not looked for again in
    // this process.
    static const CreateBackend factory = [] {
#if defined(ORVANE_SPEECH_LIBRARY)
        const QString buildCopy = QStringLiteral(ORVANE_SPEECH_LIBRARY);
#else
        const QString buildCopy;
#endif
        auto create = reinterpret_cast<CreateBackend>(
            resolveAppModule(u"orvane_speech"_s, "orvane_create_speech_backend", buildCopy));
        if (!create)
            OrvaneLogger::root().warn(u"speech.engine_library_missing"_s);
        return create;
    }();
    return factory;
}

} // namespace

std::unique_ptr<SpeechRecognizer> speechRecognizerFactory(std::function<QString()> interfaceLanguage)
{
    const CreateBackend create = backendFactory();
    if (!create)
        return std::make_unique<UnavailableSpeechRecognizer>();
    // The backend is owned from here on. It keeps its own copy of the function, so the local one
    // may go.
    std::unique_ptr<SttBackend> backend(create(&interfaceLanguage));
    if (!backend)
        return std::make_unique<UnavailableSpeechRecognizer>();
    return std::make_unique<OsSpeechRecognizer>(std::move(backend), std::chrono::seconds(3));
}

} // namespace orvane
