/*
 * Runs dictation as two coroutines around a speech recogniser that is made on first use and then
 * kept. A start goes from beginStart through the consent to continueStart and runStart; a stop
 * hands the transcript out by signal. The busy and listening flags turn away calls that come at
 * the wrong moment. Both coroutines hold their own references to the recogniser and the alive
 * flag, so they can finish after the controller is gone.
 */
#include "dictation_controller.h"

#include "core/logging/orvane_logger.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace orvane {

DictationController::DictationController(QObject* parent)
    : QObject(parent)
{
    // The recogniser outlives the button when a stop is still waiting for its final text.
    const QPointer<DictationController> self(this);
    // The language is asked for through a guarded pointer, not copied, so the recogniser sees
    // later changes and falls back to "en" once the controller is destroyed.
    m_factory = [self] {
        return speechRecognizerFactory([self] { return self ? self->languageCode() : u"en"_s; });
    };
}

DictationController::~DictationController()
{
    *m_alive = false;
}

void DictationController::setLanguageCode(const QString& code)
{
    if (m_languageCode == code)
        return;
    m_languageCode = code;
    Q_EMIT languageCodeChanged();
}

void DictationController::setRecognizerFactory(SpeechRecognizerFactory factory)
{
    m_factory = std::move(factory);
    // Drops the kept recogniser so that the next use calls the new factory. A coroutine already
    // running keeps the old one alive until it ends.
    m_recognizer.reset();
}

QString DictationController::localeIdFor(const QString& languageCode)
{
    return languageCode == u"zh"_s ? u"zh-CN"_s : u"en-US"_s;
}

QString DictationController::readinessNotice(SpeechReadiness readiness)
{
    switch (readiness) {
    case SpeechReadiness::PermissionDenied:
        return QCoreApplication::translate(
            "MicButton", "Microphone access is off — enable it in Settings to dictate.");
    case SpeechReadiness::Failed:
        return QCoreApplication::translate("MicButton", "Speech recognition isn't available on this device.");
    case SpeechReadiness::Ready:
    case SpeechReadiness::Preparing:
    case SpeechReadiness::Unsupported:
        break;
    }
    return {};
}

std::shared_ptr<SpeechRecognizer> DictationController::recognizer()
{
    if (!m_recognizer)
        m_recognizer = m_factory();
    return m_recognizer;
}

void DictationController::setState(bool listening, bool busy)
{
    if (m_listening == listening && m_busy == busy)
        return;
    m_listening = listening;
    m_busy = busy;
    Q_EMIT stateChanged();
}

bool DictationController::beginStart()
{
    if (m_busy || m_listening)
        return false;
    m_awaitingConsent = true;
    setState(false, true);
    return true;
}

void DictationController::continueStart(bool consentGranted)
{
    // Clears the flag while testing it, so one beginStart allows one continueStart; a second or
    // unasked answer does nothing.
    if (!std::exchange(m_awaitingConsent, false))
        return;
    if (!consentGranted) {
        setState(false, false);
        return;
    }
    runStart();
}

QCoro::Task<void> DictationController::runStart()
{
    // Copied into the coroutine frame, because m_alive itself cannot be read once the object is
    // destroyed. The flag is tested after each wait, before members are used.
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<SpeechRecognizer> speech = recognizer();
    try {
        const SpeechReadiness readiness = co_await speech->ensureReady();
        if (!*alive)
            co_return;
        const QString notice = readinessNotice(readiness);
        if (!notice.isEmpty())
            Q_EMIT noticeRequested(notice);
        // Preparing and Unsupported end the start here too, without a notice.
        if (readiness != SpeechReadiness::Ready) {
            setState(false, false);
            co_return;
        }
        const QString locale = localeId();
        co_await speech->start(locale);
        if (!*alive)
            co_return;
        // Busy ends only now that the recogniser has started, so stop() has no effect before this
        // point.
        setState(true, false);
    } catch (const std::exception& error) {
        OrvaneLogger::root().warn(u"speech.start_failed"_s, { { u"error"_s, QString::fromUtf8(error.what()) } });
        if (*alive)
            setState(false, false);
    }
}

void DictationController::stop()
{
    if (!m_listening)
        return;
    // Listening ends before the final text arrives, so a second tap during that wait does not stop
    // twice.
    setState(false, m_busy);
    runStop();
}

QCoro::Task<void> DictationController::runStop()
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<SpeechRecognizer> speech = recognizer();
    try {
        const QString transcript = co_await speech->stop();
        if (*alive && !transcript.isEmpty())
            Q_EMIT transcriptReady(transcript);
    } catch (const std::exception& error) {
        OrvaneLogger::root().warn(u"speech.stop_failed"_s, { { u"error"_s, QString::fromUtf8(error.what()) } });
    }
}

} // namespace orvane
