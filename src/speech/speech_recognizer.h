#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace orvane {

/// Whether dictation can start. Only permissionDenied and failed are reported to the user;
/// the others pass silently.
enum class SpeechReadiness {
    Ready,
    Preparing,
    Unsupported,
    PermissionDenied,
    Failed
};

/// "ready", "preparing", "unsupported", "permissionDenied" or "failed".
[[nodiscard]] QString speechReadinessName(SpeechReadiness readiness);

/// Dictation as the composer uses it: check readiness, listen in a locale, and stop to get the
/// final transcript.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;

    /// Prepares the recogniser on first use (asking for what it needs) and says whether
    /// listening can start. A failed preparation is tried again on the next call.
    virtual QCoro::Task<SpeechReadiness> ensureReady() = 0;
    /// Starts listening in a locale such as "zh-CN" or "en-US"; completes once listening has begun.
    virtual QCoro::Task<void> start(QString localeId) = 0;
    /// Stops listening and yields the final transcript (may be empty).
    virtual QCoro::Task<QString> stop() = 0;
};

using SpeechRecognizerFactory = std::function<std::unique_ptr<SpeechRecognizer>()>;

/// The recogniser of this build. The composer makes one with this on first use.
[[nodiscard]] std::unique_ptr<SpeechRecognizer> speechRecognizerFactory();

} // namespace orvane
