#pragma once

#include "speech/speech_recognizer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvane {

/// The microphone button's dictation: start (after the microphone consent the button asks
/// for), the readiness notice, listening, and the final transcript on stop.
class DictationController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The recogniser is listening: a tap stops.
    Q_PROPERTY(bool listening READ listening NOTIFY stateChanged)
    /// A start is under way; further taps are ignored.
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    /// The interface language code ("zh" or "en").
    Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY languageCodeChanged)
    /// The locale the recogniser listens in: "zh-CN" for Chinese, else "en-US".
    Q_PROPERTY(QString localeId READ localeId NOTIFY languageCodeChanged)
public:
    explicit DictationController(QObject* parent = nullptr);
    ~DictationController() override;

    [[nodiscard]] bool listening() const { return m_listening; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString languageCode() const { return m_languageCode; }
    void setLanguageCode(const QString& code);
    [[nodiscard]] QString localeId() const { return localeIdFor(m_languageCode); }

    /// Where the recogniser comes from (made on first use); this build's by default.
    void setRecognizerFactory(SpeechRecognizerFactory factory);

    [[nodiscard]] static QString localeIdFor(const QString& languageCode);
    /// The notice for a readiness, in the current language; "" for the silent ones.
    [[nodiscard]] static QString readinessNotice(SpeechReadiness readiness);

    /// First half of a start: false (and nothing happens) while busy or listening; otherwise
    /// the controller is busy until `continueStart` is called with the consent's answer.
    Q_INVOKABLE bool beginStart();
    /// Second half: refused consent ends the start silently; otherwise the recogniser is made
    /// ready (its notice goes out through noticeRequested) and starts listening.
    Q_INVOKABLE void continueStart(bool consentGranted);
    /// Stops listening; a non-empty final transcript comes out through transcriptReady.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void stateChanged();
    void languageCodeChanged();
    /// A transient notice for the user (the readiness texts).
    void noticeRequested(const QString& text);
    /// Text to insert at the caret.
    void transcriptReady(const QString& text);

private:
    QCoro::Task<void> runStart();
    QCoro::Task<void> runStop();
    /// Shared with running starts and stops, which may outlive the button.
    std::shared_ptr<SpeechRecognizer> recognizer();
    void setState(bool listening, bool busy);

    SpeechRecognizerFactory m_factory;
    std::shared_ptr<SpeechRecognizer> m_recognizer;
    QString m_languageCode = QStringLiteral("en");
    bool m_listening = false;
    bool m_busy = false;
    /// Between beginStart and continueStart: the consent has not answered yet.
    bool m_awaitingConsent = false;
    /// Coroutines still running check this after every wait: the button may be gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvane
