#include "unavailable_speech_recognizer.h"

#include <stdexcept>

namespace orvane {

QCoro::Task<SpeechReadiness> UnavailableSpeechRecognizer::ensureReady()
{
    // Initialising needs nothing here, so it always succeeds; there is just no service after it.
    m_initialized = true;
    co_return SpeechReadiness::Failed;
}

QCoro::Task<void> UnavailableSpeechRecognizer::start(QString)
{
    throw std::runtime_error("speech recognition is not available");
    co_return;
}

QCoro::Task<QString> UnavailableSpeechRecognizer::stop()
{
    co_return QString();
}

} // namespace orvane
