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

/// What the engine has recognised of the current listening session so far.
struct SttResult {
    QString text;
    bool isFinal = false;
};

/// The adapter to a speech engine that `OsSpeechRecognizer` drives. Every callback arrives on
/// the interface thread.
class SttBackend {
public:
    using ErrorCallback = std::function<void(const QString& detail)>;
    using StatusCallback = std::function<void(const QString& status)>;
    using ResultCallback = std::function<void(const SttResult& result)>;

    virtual ~SttBackend() = default;

    /// Prepares the engine; true when it may be used. The callbacks stay in force for every
    /// later listening session: errors, and the status "done" once a session's final result
    /// has been delivered.
    virtual QCoro::Task<bool> initialize(ErrorCallback onError, StatusCallback onStatus) = 0;
    /// After a successful initialisation: whether listening can start now.
    [[nodiscard]] virtual bool available() const = 0;
    /// Starts a listening session in a locale; completes once listening has begun.
    virtual QCoro::Task<void> listen(QString localeId, ResultCallback onResult) = 0;
    /// Tells the engine to stop; the final result follows through the result callback.
    virtual QCoro::Task<void> stop() = 0;
};

/// The recogniser of this build, listening in the interface language that `interfaceLanguage`
/// yields ("en", "zh") when dictation is prepared; where the engine has no model for that
/// language the recogniser reports itself failed. The composer makes one with this on first use.
/// The engine is a library of its own (`orvane_speech`, with Qt Multimedia and pocketsphinx),
/// loaded by the first call from beside the library holding this code (an installed app), beside
/// the program, or from the build; without it the recogniser reports itself failed.
[[nodiscard]] std::unique_ptr<SpeechRecognizer> speechRecognizerFactory(std::function<QString()> interfaceLanguage);

} // namespace orvane
