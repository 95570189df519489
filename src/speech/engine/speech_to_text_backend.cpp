/*
 * Carries audio from the microphone or a handed-in device to a decoder on its own thread and
 * brings the recognised text back. Calls to the decoder are queued, and its signals return queued
 * to this object's thread, so the session fields need no lock. The number in m_session travels
 * with the audio and comes back with the text, which tells late answers apart. The model has to be
 * loaded through initialize before listen is accepted, and stop returns before the final text
 * arrives.
 */
#include "speech_to_text_backend.h"

#include "pocketsphinx_decoder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QCoroSignal>
#include <QIODevice>
#include <QMediaDevices>

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace orvane {

SpeechToTextBackend::SpeechToTextBackend(QString modelDir, std::function<QString()> interfaceLanguage)
    : m_modelDir(std::move(modelDir))
    , m_interfaceLanguage(std::move(interfaceLanguage))
    , m_decoder(new PocketSphinxDecoder)
{
    m_thread.setObjectName(u"speech-decoder"_s);
    m_decoder->moveToThread(&m_thread);
    // The decoder has no parent, which moveToThread requires, so its own thread deletes it on
    // finishing.
    connect(&m_thread, &QThread::finished, m_decoder, &QObject::deleteLater);
    connect(m_decoder, &PocketSphinxDecoder::loaded, this, &SpeechToTextBackend::onLoaded);
    connect(m_decoder, &PocketSphinxDecoder::hypothesis, this, &SpeechToTextBackend::onHypothesis);
    connect(m_decoder, &PocketSphinxDecoder::failed, this, &SpeechToTextBackend::onFailed);
    m_thread.start(QThread::LowPriority);
}

SpeechToTextBackend::~SpeechToTextBackend()
{
    if (m_source)
        m_source->stop();
    // The thread has to end before m_thread is destroyed. The wait also covers the decoder's
    // deferred deletion, and a load in progress prolongs it.
    m_thread.quit();
    m_thread.wait();
}

void SpeechToTextBackend::setInput(QIODevice* device)
{
    m_input = device;
}

bool SpeechToTextBackend::understands(const QString& languageOrLocale)
{
    // An empty id counts as understood. The match is case-sensitive, and the separator keeps out
    // longer codes: "en_GB" passes, "eng" does not.
    return languageOrLocale.isEmpty() || languageOrLocale == u"en"_s || languageOrLocale.startsWith(u"en-"_s)
        || languageOrLocale.startsWith(u"en_"_s);
}

QCoro::Task<bool> SpeechToTextBackend::initialize(ErrorCallback onError, StatusCallback onStatus)
{
    m_onError = std::move(onError);
    m_onStatus = std::move(onStatus);
    if (!m_modelLoaded) {
        const QPointer<SpeechToTextBackend> self(this);
        // Callers that arrive during a load share it: only the first posts the call, and the one
        // signal wakes them all.
        if (!m_loading) {
            m_loading = true;
            QMetaObject::invokeMethod(m_decoder, "load", Qt::QueuedConnection, Q_ARG(QString, m_modelDir));
        }
        // The answer is queued to this thread, so it cannot arrive before the wait is in place.
        co_await qCoro(this, &SpeechToTextBackend::modelLoadFinished);
        if (!self)
            co_return false;
    }
    // Nothing here asks the system for permission: the microphone consent is the app's own and
    // has been given before dictation is prepared. A missing model makes dictation unavailable.
    co_return true;
}

bool SpeechToTextBackend::available() const
{
    if (!m_modelLoaded)
        return false;
    if (m_interfaceLanguage && !understands(m_interfaceLanguage()))
        return false;
    return m_input || !QMediaDevices::audioInputs().isEmpty();
}

void SpeechToTextBackend::onLoaded(bool ok)
{
    m_loading = false;
    m_modelLoaded = ok;
    Q_EMIT modelLoadFinished(ok);
}

QCoro::Task<void> SpeechToTextBackend::listen(QString localeId, ResultCallback onResult)
{
    if (!m_modelLoaded)
        throw std::runtime_error("the speech model is not loaded");
    if (!understands(localeId))
        throw std::runtime_error("no speech model for " + localeId.toStdString());
    // The earlier session is closed first. Its final text is still on the way and is dropped once
    // m_session has moved on: an answer for session 4 does not match 5.
    if (m_listening)
        co_await stop();

    QIODevice* reading = m_input;
    if (!reading) {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            throw std::runtime_error("no audio input");
        QAudioFormat format;
        format.setSampleRate(16000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        auto source = std::make_unique<QAudioSource>(device, format);
        reading = source->start();
        if (!reading || source->error() != QAudio::NoError)
            throw std::runtime_error("the audio input did not open");
        m_source = std::move(source);
        // A device that goes away mid-sentence ends the session with what was heard so far.
        connect(m_source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && m_listening && m_source && m_source->error() != QAudio::NoError
                && m_onError)
                m_onError(u"the audio input failed"_s);
        });
    }

    m_onResult = std::move(onResult);
    m_session += 1;
    m_listening = true;
    m_reading = reading;
    // This is queued ahead of the first feed, since the decoder ignores audio for a session it has
    // not begun.
    QMetaObject::invokeMethod(m_decoder, "begin", Qt::QueuedConnection, Q_ARG(quint64, m_session));
    connect(reading, &QIODevice::readyRead, this, &SpeechToTextBackend::readAudio);
    // A device handed in may hold samples already; it says so by no readyRead.
    QMetaObject::invokeMethod(this, &SpeechToTextBackend::readAudio, Qt::QueuedConnection);
    co_return;
}

void SpeechToTextBackend::readAudio()
{
    if (!m_listening || !m_reading)
        return;
    const QByteArray pcm = m_reading->readAll();
    if (pcm.isEmpty())
        return;
    QMetaObject::invokeMethod(
        m_decoder, "feed", Qt::QueuedConnection, Q_ARG(quint64, m_session), Q_ARG(QByteArray, pcm));
}

QCoro::Task<void> SpeechToTextBackend::stop()
{
    if (!m_listening)
        co_return;
    // Samples still in the device are fetched while m_listening is true, as readAudio does nothing
    // once it is cleared.
    readAudio();
    // Cleared before the source stops, so that its stateChanged handler does not take this stop
    // for a failure.
    m_listening = false;
    // A handed-in device outlives the session; without this, each new listen would add another
    // connection to it.
    if (m_reading)
        disconnect(m_reading, nullptr, this, nullptr);
    m_reading = nullptr;
    if (m_source) {
        m_source->stop();
        m_source.reset();
    }
    // Queued behind the last feed, so the final text covers that audio. m_session keeps its value
    // here, or onHypothesis would drop the final result.
    QMetaObject::invokeMethod(m_decoder, "finish", Qt::QueuedConnection, Q_ARG(quint64, m_session));
    co_return;
}

void SpeechToTextBackend::onHypothesis(quint64 session, const QString& text, bool isFinal)
{
    if (session != m_session)
        return;
    // The text has to go out before the status "done", on which OsSpeechRecognizer completes its
    // transcript with whatever text it holds.
    if (m_onResult)
        m_onResult(SttResult { text, isFinal });
    if (!isFinal)
        return;
    Q_EMIT finalResult(text);
    if (m_onStatus)
        m_onStatus(u"done"_s);
}

void SpeechToTextBackend::onFailed(quint64 session, const QString& detail)
{
    if (session != m_session)
        return;
    if (m_onError)
        m_onError(detail);
}

} // namespace orvane
