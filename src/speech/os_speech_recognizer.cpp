/*
 * Turns a backend's callbacks into one awaited transcript per session. Each start creates a
 * FinalTranscript and lets results update m_transcript; a final result, an error or the status
 * "done" completes it, and stop waits for that or for the timeout. This object may be destroyed
 * while a coroutine waits or a callback is pending, so they share m_alive and check it before
 * touching members again.
 */
#include "os_speech_recognizer.h"

#include <QCoroSignal>

#include <utility>

using namespace Qt::StringLiterals;

namespace orvane {

void FinalTranscript::complete(const QString& text)
{
    if (m_completed)
        return;
    // Set before the signal, so a slot that asks already sees the completed state.
    m_completed = true;
    m_text = text;
    Q_EMIT completed(text);
}

OsSpeechRecognizer::OsSpeechRecognizer(std::unique_ptr<SttBackend> backend, std::chrono::milliseconds finalTimeout)
    : m_backend(std::move(backend))
    , m_finalTimeout(finalTimeout)
{
}

OsSpeechRecognizer::~OsSpeechRecognizer()
{
    *m_alive = false;
}

// After an error this completes with the partial text heard so far; with no session open there is
// no completer and nothing happens.
void OsSpeechRecognizer::completeFinal()
{
    if (m_completer)
        m_completer->complete(m_transcript);
}

QCoro::Task<SpeechReadiness> OsSpeechRecognizer::ensureReady()
{
    if (!m_initialized) {
        const std::shared_ptr<bool> alive = m_alive;
        SttBackend::ErrorCallback onError = [this, alive](const QString&) {
            if (*alive)
                completeFinal();
        };
        SttBackend::StatusCallback onStatus = [this, alive](const QString& status) {
            if (*alive && status == u"done"_s)
                completeFinal();
        };
        const bool ok = co_await m_backend->initialize(std::move(onError), std::move(onStatus));
        if (!*alive)
            co_return SpeechReadiness::Failed;
        m_initialized = ok;
    }
    if (!m_initialized)
        co_return SpeechReadiness::PermissionDenied;
    co_return m_backend->available() ? SpeechReadiness::Ready : SpeechReadiness::Failed;
}

QCoro::Task<void> OsSpeechRecognizer::start(QString localeId)
{
    m_transcript.clear();
    m_completer = std::make_shared<FinalTranscript>();
    const std::shared_ptr<bool> alive = m_alive;
    // Results of an earlier session that arrive late must not complete this one.
    const std::weak_ptr<FinalTranscript> session = m_completer;
    SttBackend::ResultCallback onResult = [this, alive, session](const SttResult& result) {
        if (!*alive || session.expired() || session.lock() != m_completer)
            return;
        m_transcript = result.text;
        if (result.isFinal)
            completeFinal();
    };
    co_await m_backend->listen(std::move(localeId), std::move(onResult));
}

QCoro::Task<QString> OsSpeechRecognizer::stop()
{
    const std::shared_ptr<bool> alive = m_alive;
    co_await m_backend->stop();
    if (!*alive)
        co_return QString();
    // This copy keeps the object alive through the wait, even if a new start replaces m_completer.
    const std::shared_ptr<FinalTranscript> completer = m_completer;
    if (!completer) {
        QString current = m_transcript;
        co_return current;
    }
    std::optional<QString> result;
    // An error may have completed it before the wait begins. The signal does not come twice, so
    // waiting then would only run into the timeout.
    if (completer->isCompleted())
        result = completer->text();
    else
        result = co_await qCoro(completer.get(), &FinalTranscript::completed, m_finalTimeout);
    if (!*alive)
        co_return result.value_or(QString());
    // A start made during the wait has put its own completer here, which must stay.
    if (m_completer == completer)
        m_completer.reset();
    if (result)
        co_return *result;
    // No final result in time: the last partial text is the best there is.
    QString current = m_transcript;
    co_return current;
}

} // namespace orvane
