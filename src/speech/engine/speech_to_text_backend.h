#pragma once

#include "speech/speech_recognizer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class QAudioSource;
class QIODevice;

namespace orvane {

class PocketSphinxDecoder;

/// `SttBackend` over pocketsphinx with its US English model, fed from the default audio input
/// (16 kHz mono 16-bit) or from a device handed in. Everything runs on this machine; nothing
/// is downloaded.
class SpeechToTextBackend final : public QObject, public SttBackend {
    Q_OBJECT
public:
    /// `modelDir` holds the model ("…/model/en-us"); `interfaceLanguage` ("en", "zh"), read
    /// whenever availability is asked, decides whether the model speaks the user's language.
    explicit SpeechToTextBackend(QString modelDir, std::function<QString()> interfaceLanguage = {});
    ~SpeechToTextBackend() override;

    /// Listening reads from `device` (open for reading, 16 kHz mono signed 16-bit little-endian
    /// samples; not owned) instead of the default microphone.
    void setInput(QIODevice* device);

    QCoro::Task<bool> initialize(ErrorCallback onError, StatusCallback onStatus) override;
    [[nodiscard]] bool available() const override;
    QCoro::Task<void> listen(QString localeId, ResultCallback onResult) override;
    QCoro::Task<void> stop() override;

    [[nodiscard]] bool modelLoaded() const { return m_modelLoaded; }
    [[nodiscard]] bool listening() const { return m_listening; }

    /// Whether the model understands a language code or locale id ("en", "en-US", "zh-CN").
    [[nodiscard]] static bool understands(const QString& languageOrLocale);

Q_SIGNALS:
    void modelLoadFinished(bool ok);
    /// A listening session's last result, after a stop.
    void finalResult(const QString& text);

private:
    void onLoaded(bool ok);
    void onHypothesis(quint64 session, const QString& text, bool isFinal);
    void onFailed(quint64 session, const QString& detail);
    void readAudio();

    QString m_modelDir;
    std::function<QString()> m_interfaceLanguage;
    QThread m_thread;
    PocketSphinxDecoder* m_decoder = nullptr;
    bool m_loading = false;
    bool m_modelLoaded = false;
    ErrorCallback m_onError;
    StatusCallback m_onStatus;
    ResultCallback m_onResult;
    QPointer<QIODevice> m_input;
    std::unique_ptr<QAudioSource> m_source;
    QPointer<QIODevice> m_reading;
    quint64 m_session = 0;
    bool m_listening = false;
};

} // namespace orvane
