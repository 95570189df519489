#pragma once

#include "speech_recognizer.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace orvane {

/// The final transcript of one listening session, completed at most once.
class FinalTranscript final : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] bool isCompleted() const { return m_completed; }
    [[nodiscard]] QString text() const { return m_text; }
    /// The first call wins; later ones are ignored.
    void complete(const QString& text);

Q_SIGNALS:
    void completed(const QString& text);

private:
    bool m_completed = false;
    QString m_text;
};

/// Dictation over an `SttBackend`: readiness, listening sessions and the final transcript,
/// waited for at most `finalTimeout` after a stop.
class OsSpeechRecognizer final : public SpeechRecognizer {
public:
    explicit OsSpeechRecognizer(std::unique_ptr<SttBackend> backend,
        std::chrono::milliseconds finalTimeout = std::chrono::seconds(3));
    ~OsSpeechRecognizer() override;

    QCoro::Task<SpeechReadiness> ensureReady() override;
    QCoro::Task<void> start(QString localeId) override;
    QCoro::Task<QString> stop() override;

    [[nodiscard]] bool initialized() const { return m_initialized; }
    [[nodiscard]] QString transcript() const { return m_transcript; }
    [[nodiscard]] SttBackend& backend() { return *m_backend; }

private:
    void completeFinal();

    std::unique_ptr<SttBackend> m_backend;
    std::chrono::milliseconds m_finalTimeout;
    bool m_initialized = false;
    QString m_transcript;
    std::shared_ptr<FinalTranscript> m_completer;
    /// Backend callbacks check this: the backend may report after the recogniser is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvane
