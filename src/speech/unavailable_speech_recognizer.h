#pragma once

#include "speech_recognizer.h"

namespace orvane {

/// A recogniser on a machine without a speech engine: it initialises, finds no service and
/// says so (failed). It never listens; stop yields an empty transcript.
class UnavailableSpeechRecognizer final : public SpeechRecognizer {
public:
    QCoro::Task<SpeechReadiness> ensureReady() override;
    QCoro::Task<void> start(QString localeId) override;
    QCoro::Task<QString> stop() override;

    [[nodiscard]] bool initialized() const { return m_initialized; }

private:
    bool m_initialized = false;
};

} // namespace orvane
