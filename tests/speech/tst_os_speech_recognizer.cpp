/*
 * Drives OsSpeechRecognizer through readiness checks, listening sessions and stops without a
 * speech engine or a microphone. ScriptedBackend stands in for the engine: it records what it is
 * asked, keeps the callbacks it is given, and sends partial, final, done and error reports back
 * through them. The recogniser owns the backend, so a test keeps a raw pointer to script it, valid
 * only while the recogniser lives. The coroutines are run from plain test code by turning the
 * event loop until they end or ten seconds pass. ensureReady() comes before start(), because it
 * leads to the error and status callbacks being handed over.
 */
#include "speech/os_speech_recognizer.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

using namespace orvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// A backend whose callbacks arrive after a turn of the event loop, as an engine's do. The
/// test scripts what it reports while listening and what it reports once told to stop.
class ScriptedBackend final : public SttBackend {
public:
    // The text is the transcript for Partial and Final and the message for Error; Done ignores it.
    struct Report {
        enum Kind { Partial,
            Final,
            Done,
            Error } kind;
        QString text;
    };

    bool initializeOk = true;
    bool isAvailable = true;
    int initializeCalls = 0;
    QStringList listenedLocales;
    // Sent shortly after stop(). When empty, the engine adds nothing, and a stop can end only
    // through an earlier report or the time-out.
    QList<Report> onStop;

    QCoro::Task<bool> initialize(ErrorCallback onError, StatusCallback onStatus) override
    {
        // Counted before the coroutine suspends, and whatever the outcome, so refused attempts are
        // included.
        ++initializeCalls;
        m_onError = std::move(onError);
        m_onStatus = std::move(onStatus);
        co_await QCoro::sleepFor(1ms);
        co_return initializeOk;
    }
    bool available() const override { return isAvailable; }
    QCoro::Task<void> listen(QString localeId, ResultCallback onResult) override
    {
        listenedLocales.append(localeId);
        // Replaces the callback of the previous session; a test that wants to replay the old one
        // must copy it before the next listen().
        m_onResult = std::move(onResult);
        co_await QCoro::sleepFor(1ms);
    }
    QCoro::Task<void> stop() override
    {
        const QList<Report> reports = onStop;
        // The reports arrive after stop() has returned, so the recogniser cannot take the end of
        // stop() as the end of the results.
        QTimer::singleShot(5, [this, reports] {
            for (const Report& report : reports)
                deliver(report);
        });
        co_return;
    }

    /// What the engine says now, as it would while the user speaks.
    void deliver(const Report& report)
    {
        switch (report.kind) {
        case Report::Partial:
        case Report::Final:
            // A result before the first listen() has no receiver and is dropped. The status and
            // error callbacks have no such check, so Done and Error may be delivered only after
            // initialize().
            if (m_onResult)
                m_onResult(SttResult { report.text, report.kind == Report::Final });
            break;
        case Report::Done:
            m_onStatus(u"done"_s);
            break;
        case Report::Error:
            m_onError(report.text);
            break;
        }
    }
    /// The result callback of the session listening now (to replay it late).
    ResultCallback resultCallback() const { return m_onResult; }

private:
    ErrorCallback m_onError;
    StatusCallback m_onStatus;
    ResultCallback m_onResult;
};

using Report = ScriptedBackend::Report;

// Awaits the task in a small coroutine and returns its value, or an empty optional when the bound
// passes, which then fails the caller's comparison. The lambda takes the task as a parameter and
// captures nothing: parameters live in the coroutine frame, while captures would vanish with the
// temporary lambda at the first suspension.
template <typename T> std::optional<T> run(QCoro::Task<T> task)
{
    std::optional<T> out;
    [](QCoro::Task<T> task, std::optional<T>& out) -> QCoro::Task<void> { out = co_await task; }(std::move(task), out);
    // A generous bound: a stop that misses its result would end after its own time-out.
    (void)QTest::qWaitFor([&out] { return out.has_value(); }, 10000);
    return out;
}

// The same for a task without a value: the flag tells whether it ended in time.
bool runVoid(QCoro::Task<void> task)
{
    bool done = false;
    [](QCoro::Task<void> task, bool& done) -> QCoro::Task<void> {
        co_await task;
        done = true;
    }(std::move(task), done);
    (void)QTest::qWaitFor([&done] { return done; }, 10000);
    return done;
}

} // namespace

// Lets a list of reports be a test data column; the macro must stand outside any namespace.
Q_DECLARE_METATYPE(QList<Report>)

/// Dictation's logic over a scripted engine: readiness, and what a stop yields.
class TestOsSpeechRecognizer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readinessFollowsInitialisationAndAvailability_data()
    {
        QTest::addColumn<bool>("initializeOk");
        QTest::addColumn<bool>("available");
        QTest::addColumn<SpeechReadiness>("expected");
        // The engine counts as available here, so the denial can come only from initialize()
        // returning false.
        QTest::newRow("refused") << false << true << SpeechReadiness::PermissionDenied;
        QTest::newRow("ready") << true << true << SpeechReadiness::Ready;
        QTest::newRow("unavailable") << true << false << SpeechReadiness::Failed;
    }
    void readinessFollowsInitialisationAndAvailability()
    {
        QFETCH(bool, initializeOk);
        QFETCH(bool, available);
        QFETCH(SpeechReadiness, expected);
        auto owned = std::make_unique<ScriptedBackend>();
        ScriptedBackend* backend = owned.get();
        backend->initializeOk = initializeOk;
        backend->isAvailable = available;
        OsSpeechRecognizer speech(std::move(owned));
        QCOMPARE(run(speech.ensureReady()), expected);
        QCOMPARE(speech.initialized(), initializeOk);
        // A second check initialises again only after a refusal.
        QCOMPARE(run(speech.ensureReady()), expected);
        // The "unavailable" row also expects 1: its initialisation succeeded and is kept, though
        // readiness is Failed.
        QCOMPARE(backend->initializeCalls, initializeOk ? 1 : 2);
    }

    void refusedInitialisationIsRetried()
    {
        auto owned = std::make_unique<ScriptedBackend>();
        ScriptedBackend* backend = owned.get();
        backend->initializeOk = false;
        OsSpeechRecognizer speech(std::move(owned));
        QCOMPARE(run(speech.ensureReady()), SpeechReadiness::PermissionDenied);
        // Permission granted between two checks: the same recogniser must ask the backend again
        // rather than remember the refusal.
        backend->initializeOk = true;
        QCOMPARE(run(speech.ensureReady()), SpeechReadiness::Ready);
        QCOMPARE(backend->initializeCalls, 2);
    }

    void stopYieldsTheFinalTranscript_data()
    {
        QTest::addColumn<QList<Report>>("whileListening");
        QTest::addColumn<QList<Report>>("afterStop");
        // True where neither a final result nor a done or error report comes, so only the time-out
        // can end the stop.
        QTest::addColumn<bool>("waitsOut");
        QTest::addColumn<QString>("expected");
        QTest::newRow("final before stop")
            << QList<Report> { { Report::Partial, u"hello"_s }, { Report::Final, u"hello world"_s } }
            << QList<Report> {} << false << u"hello world"_s;
        QTest::newRow("final after stop") << QList<Report> { { Report::Partial, u"hello"_s } }
                                          << QList<Report> { { Report::Final, u"hello there"_s } } << false
                                          << u"hello there"_s;
        // Done means that no result will follow, so the stop returns at once with empty text.
        QTest::newRow("done before any result") << QList<Report> { { Report::Done, QString() } } << QList<Report> {}
                                                << false << QString();
        // The message "busy" must not turn up as the transcript.
        QTest::newRow("error before any result") << QList<Report> { { Report::Error, u"busy"_s } }
                                                 << QList<Report> {} << false << QString();
        // Both reports come in one timer turn, error first. The error settles the transcript as
        // "half a", and the final result behind it must not replace it.
        QTest::newRow("error ends the wait with the partial text")
            << QList<Report> { { Report::Partial, u"half a"_s } }
            << QList<Report> { { Report::Error, u"lost"_s }, { Report::Final, u"too late"_s } } << false
            << u"half a"_s;
        // Each partial result replaces the one before: "one" and then "one two" give "one two",
        // not "one one two".
        QTest::newRow("partials only: the last one after the wait")
            << QList<Report> { { Report::Partial, u"one"_s }, { Report::Partial, u"one two"_s } }
            << QList<Report> {} << true << u"one two"_s;
        QTest::newRow("nothing at all: empty after the wait") << QList<Report> {} << QList<Report> {} << true
                                                              << QString();
    }
    void stopYieldsTheFinalTranscript()
    {
        QFETCH(QList<Report>, whileListening);
        QFETCH(QList<Report>, afterStop);
        QFETCH(bool, waitsOut);
        QFETCH(QString, expected);
        auto owned = std::make_unique<ScriptedBackend>();
        ScriptedBackend* backend = owned.get();
        backend->onStop = afterStop;
        // Where the result must not wait, the time-out is far beyond the test's bound, so a
        // stop that waited anyway fails instead of passing late.
        OsSpeechRecognizer speech(std::move(owned), waitsOut ? 50ms : 1h);
        QCOMPARE(run(speech.ensureReady()), SpeechReadiness::Ready);
        QVERIFY(runVoid(speech.start(u"en-US"_s)));
        QCOMPARE(backend->listenedLocales, QStringList { u"en-US"_s });
        for (const Report& report : whileListening)
            backend->deliver(report);
        const std::optional<QString> transcript = run(speech.stop());
        // Checked first, because an empty optional must not be dereferenced in the next line.
        QVERIFY2(transcript.has_value(), "stop did not return");
        QCOMPARE(*transcript, expected);
    }

    void stopWithoutStartReturnsTheCurrentText()
    {
        OsSpeechRecognizer speech(std::make_unique<ScriptedBackend>(), 1h);
        // With no session there is nothing to wait for. The one-hour time-out lies beyond the
        // bound of run(), so a stop that waited would give an empty optional and fail.
        QCOMPARE(run(speech.stop()), std::optional<QString>(QString()));
    }

    void aNewSessionStartsEmptyAndIgnoresTheOldOne()
    {
        auto owned = std::make_unique<ScriptedBackend>();
        ScriptedBackend* backend = owned.get();
        OsSpeechRecognizer speech(std::move(owned), 1h);
        QCOMPARE(run(speech.ensureReady()), SpeechReadiness::Ready);
        QVERIFY(runVoid(speech.start(u"en-US"_s)));
        backend->deliver({ Report::Final, u"first session"_s });
        QCOMPARE(run(speech.stop()), std::optional<QString>(u"first session"_s));
        // Copied now, since the next start() makes the backend overwrite its stored callback.
        const SttBackend::ResultCallback firstSession = backend->resultCallback();

        QVERIFY(runVoid(speech.start(u"zh-CN"_s)));
        // The first session's text must be gone as soon as the second has started, before it has
        // any result of its own.
        QCOMPARE(speech.transcript(), QString());
        // A late result of the first session neither shows nor ends the second one.
        firstSession(SttResult { u"stale"_s, true });
        // The stale result was marked final, so a recogniser that accepted it would both show its
        // text and take the second session as finished.
        QCOMPARE(speech.transcript(), QString());
        backend->deliver({ Report::Partial, u"second"_s });
        backend->deliver({ Report::Final, u"second session"_s });
        QCOMPARE(run(speech.stop()), std::optional<QString>(u"second session"_s));
        QCOMPARE(backend->listenedLocales, (QStringList { u"en-US"_s, u"zh-CN"_s }));
    }
};

QTEST_GUILESS_MAIN(TestOsSpeechRecognizer)
#include "tst_os_speech_recognizer.moc"
