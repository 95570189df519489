/*
 * Walks DictationController through a press of the microphone button: beginStart() claims the
 * button, continueStart() brings the consent answer, and stop() ends listening and leads to the
 * transcript. Most tests install a scripted recogniser through the controller's factory and change
 * its fields while its coroutines sleep, then let the event loop carry the flow on. Results are
 * read from busy(), listening() and the notice and transcript signals. One test leaves the factory
 * unset to exercise the recogniser the controller makes for itself.
 */
#include "dictation_controller.h"
#include "speech/unavailable_speech_recognizer.h"

#include <QAudioDevice>
#include <QCoroTimer>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>
#include <stdexcept>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

/// A recogniser that answers after a turn of the event loop, as a real one does.
class ScriptedRecognizer final : public SpeechRecognizer {
public:
    // The script fields are read after each coroutine's sleep, so a test may still set them right
    // after the call that started it.
    SpeechReadiness readiness = SpeechReadiness::Ready;
    QString transcript;
    bool failStart = false;
    // Counted on entry, before the sleep, so a call that never finishes is seen too.
    int ensureCalls = 0;
    QStringList startedLocales;
    int stopCalls = 0;
    int stopsFinished = 0;

    // The sleep returns control to the caller first, so the controller has to cope with an answer
    // that comes later.
    QCoro::Task<SpeechReadiness> ensureReady() override
    {
        ++ensureCalls;
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return readiness;
    }
    // The locale is taken by value because the coroutine uses it after suspending, when a caller's
    // string might be gone. The exception is thrown after the sleep and so reaches the controller
    // through the awaited task. Only a start that succeeds records its locale.
    QCoro::Task<void> start(QString localeId) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (failStart)
            throw std::runtime_error("no microphone");
        startedLocales.append(localeId);
    }
    QCoro::Task<QString> stop() override
    {
        ++stopCalls;
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // Counted just before the transcript is handed over, so a test can wait for this moment
        // instead of for a signal that an empty transcript does not produce.
        ++stopsFinished;
        co_return transcript;
    }
};

} // namespace

/// The microphone button's flow: consent, readiness notices, listening, the transcript.
class TestDictation : public QObject {
    Q_OBJECT

private:
    /// A controller over a scripted recogniser that the test keeps a handle on.
    static std::unique_ptr<DictationController> scripted(ScriptedRecognizer*& recognizer)
    {
        auto controller = std::make_unique<DictationController>();
        // The factory writes through to the test's own pointer, which stays null until the
        // controller makes its recogniser. That variable must outlive every use of the factory, so
        // tests declare it before the controller. The controller owns the recogniser; the pointer
        // is a view of it.
        controller->setRecognizerFactory([&recognizer] {
            auto made = std::make_unique<ScriptedRecognizer>();
            recognizer = made.get();
            return made;
        });
        return controller;
    }

private Q_SLOTS:
    void theUnavailableRecognizerReportsFailed()
    {
        UnavailableSpeechRecognizer speech;
        SpeechReadiness readiness = SpeechReadiness::Ready;
        bool done = false;
        // Everything is passed as a parameter and nothing is captured, because the lambda is a
        // temporary that is destroyed at the end of this statement while the suspended coroutine
        // may live on. The references stay valid as the locals outlast the wait below.
        [](UnavailableSpeechRecognizer& speech, SpeechReadiness& out, bool& done) -> QCoro::Task<void> {
            out = co_await speech.ensureReady();
            done = true;
        }(speech, readiness, done);
        QTRY_VERIFY(done);
        // Being initialized means the check has run, not that it succeeded.
        QVERIFY(speech.initialized());
        QCOMPARE(speechReadinessName(readiness), u"failed"_s);
    }

    void thisBuildsRecognizerSaysWhenItCannotListen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("chinese interface: the engine has an English model only") << u"zh"_s;
        QTest::newRow("english interface without an audio input") << u"en"_s;
    }
    void thisBuildsRecognizerSaysWhenItCannotListen()
    {
        QFETCH(QString, language);
        // With an audio input the English row could really start listening, so there would be no
        // notice to wait for.
        if (language == u"en"_s && !QMediaDevices::audioInputs().isEmpty())
            QSKIP("this machine has an audio input");
        DictationController controller;
        controller.setLanguageCode(language);
        QSignalSpy notices(&controller, &DictationController::noticeRequested);
        // beginStart() already makes the controller busy, which covers the time while the user is
        // being asked for consent.
        QVERIFY(controller.beginStart());
        QVERIFY(controller.busy());
        controller.continueStart(true);
        // Loading the speech model takes a moment.
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 20000);
        QCOMPARE(notices.first().first().toString(), u"Speech recognition isn't available on this device."_s);
        // The notice may be sent before the flow has finished, so busy is waited for separately.
        QTRY_VERIFY(!controller.busy());
        QVERIFY(!controller.listening());
    }

    void noticesAreTranslated()
    {
        QTranslator chinese;
        QVERIFY(chinese.load(u":/i18n/composer_zh.qm"_s));
        QCoreApplication::installTranslator(&chinese);
        const QString failed = DictationController::readinessNotice(SpeechReadiness::Failed);
        const QString denied = DictationController::readinessNotice(SpeechReadiness::PermissionDenied);
        // The translator is removed before the comparisons, since a failing one returns at once
        // and would leave Chinese texts installed for later tests.
        QCoreApplication::removeTranslator(&chinese);
        QCOMPARE(failed, u"此设备不支持语音识别。"_s);
        QCOMPARE(denied, u"麦克风权限已关闭——请在系统设置中开启后再语音输入。"_s);
    }

    void readinessNotices_data()
    {
        QTest::addColumn<int>("readiness");
        QTest::addColumn<QString>("notice");
        // An empty notice means that none may be sent. Preparing and Unsupported also end without
        // listening, so just two of the five values tell the user anything.
        QTest::newRow("ready") << int(SpeechReadiness::Ready) << QString();
        QTest::newRow("preparing") << int(SpeechReadiness::Preparing) << QString();
        QTest::newRow("unsupported") << int(SpeechReadiness::Unsupported) << QString();
        QTest::newRow("permissionDenied") << int(SpeechReadiness::PermissionDenied)
                                          << u"Microphone access is off — enable it in Settings to dictate."_s;
        QTest::newRow("failed") << int(SpeechReadiness::Failed)
                                << u"Speech recognition isn't available on this device."_s;
    }

    void readinessNotices()
    {
        QFETCH(int, readiness);
        QFETCH(QString, notice);
        ScriptedRecognizer* speech = nullptr;
        auto controller = scripted(speech);
        QSignalSpy notices(controller.get(), &DictationController::noticeRequested);
        QVERIFY(controller->beginStart());
        controller->continueStart(true);
        // continueStart() must have made the recogniser by the time it returns, or this pointer
        // would still be null. The value arrives in time because ensureReady() reads it after its
        // sleep, and the event loop has not run yet.
        speech->readiness = SpeechReadiness(readiness);
        QTRY_VERIFY(!controller->busy());
        QCOMPARE(controller->listening(), readiness == int(SpeechReadiness::Ready));
        QCOMPARE(notices.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty())
            QCOMPARE(notices.first().first().toString(), notice);
    }

    void refusedConsentEndsSilently()
    {
        ScriptedRecognizer* speech = nullptr;
        auto controller = scripted(speech);
        QSignalSpy notices(controller.get(), &DictationController::noticeRequested);
        QVERIFY(controller->beginStart());
        controller->continueStart(false);
        // No waiting here: a refusal has to clear busy before continueStart() returns.
        QVERIFY(!controller->busy());
        QVERIFY(!controller->listening());
        QCOMPARE(speech, nullptr); // never even made
        QCOMPARE(notices.size(), 0);
    }

    void listensInTheInterfaceLocaleAndHandsOverTheTranscript_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("transcript");
        QTest::newRow("english") << u"en"_s << u"en-US"_s << u"hello there"_s;
        QTest::newRow("chinese") << u"zh"_s << u"zh-CN"_s << u"你好"_s;
        QTest::newRow("empty transcript") << u"en"_s << u"en-US"_s << QString();
    }

    void listensInTheInterfaceLocaleAndHandsOverTheTranscript()
    {
        QFETCH(QString, language);
        QFETCH(QString, locale);
        QFETCH(QString, transcript);
        ScriptedRecognizer* speech = nullptr;
        auto controller = scripted(speech);
        controller->setLanguageCode(language);
        QSignalSpy texts(controller.get(), &DictationController::transcriptReady);

        QVERIFY(controller->beginStart());
        controller->continueStart(true);
        QTRY_VERIFY(controller->listening());
        QVERIFY(!controller->busy());
        QCOMPARE(speech->startedLocales, QStringList { locale });
        // A second press while listening is a stop, not another start.
        QVERIFY(!controller->beginStart());

        speech->transcript = transcript;
        controller->stop();
        // Listening ends at once, while the transcript is still on its way.
        QVERIFY(!controller->listening());
        // The controller hears the transcript as soon as the recogniser hands it over.
        QTRY_COMPARE(speech->stopsFinished, 1);
        QCOMPARE(speech->stopCalls, 1);
        // An empty transcript is dropped without a signal.
        QCOMPARE(texts.size(), transcript.isEmpty() ? 0 : 1);
        if (!transcript.isEmpty())
            QCOMPARE(texts.first().first().toString(), transcript);
    }

    void overlappingStartsAreIgnored()
    {
        ScriptedRecognizer* speech = nullptr;
        auto controller = scripted(speech);
        QVERIFY(controller->beginStart());
        QVERIFY(!controller->beginStart());
        controller->continueStart(true);
        // The second call must not begin another flow; the counts below would show 2 if it did.
        controller->continueStart(true);
        QTRY_VERIFY(controller->listening());
        QCOMPARE(speech->ensureCalls, 1);
        QCOMPARE(speech->startedLocales.size(), 1);
    }

    void aFailedStartClearsBusy()
    {
        ScriptedRecognizer* speech = nullptr;
        auto controller = scripted(speech);
        QVERIFY(controller->beginStart());
        controller->continueStart(true);
        // This is early enough, because start() is reached only after ensureReady() has slept.
        speech->failStart = true;
        QTRY_VERIFY(!controller->busy());
        QVERIFY(!controller->listening());
        // And the next press starts again.
        speech->failStart = false;
        QVERIFY(controller->beginStart());
        controller->continueStart(true);
        QTRY_VERIFY(controller->listening());
        // Both attempts are counted on one object, so the recogniser is kept after a failure. A
        // newly made one would replace the pointer and show 1.
        QCOMPARE(speech->ensureCalls, 2);
    }
};

QTEST_MAIN(TestDictation)
#include "tst_dictation.moc"
