/*
 * Builds the recogniser directly over the pocketsphinx backend; the factory that loads the engine
 * at run time defines the same function, so a program links one of the two.
 */
#include "speech/os_speech_recognizer.h"
#include "speech_to_text_backend.h"

#include <chrono>

namespace orvane {

std::unique_ptr<SpeechRecognizer> speechRecognizerFactory(std::function<QString()> interfaceLanguage)
{
    auto backend
        = std::make_unique<SpeechToTextBackend>(QStringLiteral(ORVANE_SPEECH_MODEL_DIR), std::move(interfaceLanguage));
    return std::make_unique<OsSpeechRecognizer>(std::move(backend), std::chrono::seconds(3));
}

} // namespace orvane
