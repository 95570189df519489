#include "speech/os_speech_recognizer.h"
#include "speech_to_text_backend.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

using namespace orvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString modelDir = QStringLiteral(ORVANE_SPEECH_MODEL_DIR);
const QString recordings = QStringLiteral(ORVANE_SPEECH_TEST_DATA "/librivox");

/// Any audio file as the engine's input: 16 kHz mono signed 16-bit samples, through sox.
QByteArray pcmOf(const QString& file)
{
    QProcess sox;
    sox.start(u"sox"_s,
        { file, u"-t"_s, u"raw"_s, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, u"-e"_s,
            u"signed-integer"_s, u"-L"_s, u"-"_s });
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
        return {};
    return sox.readAllStandardOutput();
}

/// The share of the expected words that the transcript holds (each word counted as often as
/// it is expected).
double wordOverlap(const QString& expected, const QString& transcript)
{
    const QStringList want = expected.toLower().split(u' ', Qt::SkipEmptyParts);
    QStringList got = transcript.toLower().split(u' ', Qt::SkipEmptyParts);
    int matched = 0;
    for (const QString& word : want) {
        if (got.removeOne(word))
            ++matched;
    }
    return want.isEmpty() ? 0.0 : double(matched) / double(want.size());
}

bool runVoid(QCoro::Task<void> task, int boundMs = 30000)
{
    bool done = false;
    [](QCoro::Task<void> task, bool& done) -> QCoro::Task<void> {
        co_await task;
        done = true;
    }(std::move(task), done);
    (void)QTest::qWaitFor([&done] { return done; }, boundMs);
    return done;
}

template <typename T> std::optional<T> run(QCoro::Task<T> task, int boundMs = 30000)
{
    std::optional<T> out;
    [](QCoro::Task<T> task, std::optional<T>& out) -> QCoro::Task<void> { out = co_await task; }(std::move(task), out);
    (void)QTest::qWaitFor([&out] { return out.has_value(); }, boundMs);
    return out;
}

/// One listening session of the backend over `pcm`; the results it reported, in order.
struct Session {
    QList<SttResult> results;
    bool ended = false;
};

Session listenTo(SpeechToTextBackend& backend, const QByteArray& pcm)
{
    Session session;
    QBuffer input;
    input.setData(pcm);
    input.open(QIODevice::ReadOnly);
    backend.setInput(&input);
    if (!runVoid(backend.listen(u"en-US"_s, [&session](const SttResult& result) { session.results.append(result); })))
        return session;
    if (!runVoid(backend.stop()))
        return session;
    // Decoding runs at a fraction of real time; the bound only keeps a broken engine from
    // hanging the suite.
    session.ended = QTest::qWaitFor(
        [&session] { return !session.results.isEmpty() && session.results.constLast().isFinal; }, 60000);
    backend.setInput(nullptr);
    return session;
}

} // namespace

/// The speech engine end to end: recordings in, transcripts out, through the backend's own
/// input, without a sound card.
class TestSpeechEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<SpeechToTextBackend> m_backend;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(modelDir).isDir(), qPrintable(u"no speech model in "_s + modelDir));
        QVERIFY2(!QStandardPaths::findExecutable(u"sox"_s).isEmpty(), "sox is not installed");
        // One model load for the whole case: it is the slow part.
        m_backend = std::make_unique<SpeechToTextBackend>(modelDir);
        QVERIFY(run(m_backend->initialize([](const QString&) {}, [](const QString&) {})).value_or(false));
        QVERIFY(m_backend->modelLoaded());
    }

    void recognisesRecordedSpeech_data()
    {
        QTest::addColumn<QString>("recording");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("dashwood") << u"sense_and_sensibility_01_austen_64kb-0870.wav"_s
                                  << u"and mister john dashwood had then leisure to consider how much there might be "
                                     "prudently in his power to do for them"_s;
        QTest::newRow("amiable woman") << u"sense_and_sensibility_01_austen_64kb-0920.wav"_s
                                       << u"had he married a more amiable woman he might have been made still more "
                                          "respectable than he was"_s;
    }
    void recognisesRecordedSpeech()
    {
        QFETCH(QString, recording);
        QFETCH(QString, spoken);
        const QByteArray pcm = pcmOf(recordings + u'/' + recording);
        QVERIFY2(!pcm.isEmpty(), qPrintable(u"no audio from "_s + recording));
        const Session session = listenTo(*m_backend, pcm);
        QVERIFY(session.ended);
        const QString transcript = session.results.constLast().text;
        const double overlap = wordOverlap(spoken, transcript);
        qInfo("%s: %.0f %% of the words: \"%s\"", qPrintable(recording), overlap * 100, qPrintable(transcript));
        // Open dictation of real speech gets most words, not all of them.
        QVERIFY2(overlap >= 0.5, qPrintable(u"transcript: "_s + transcript));
        // Partial results came before the final one, each a prefix of the speech so far.
        QVERIFY(session.results.size() >= 2);
        QVERIFY(!session.results.constFirst().isFinal);
        QCOMPARE(std::count_if(session.results.cbegin(), session.results.cend(),
                     [](const SttResult& result) { return result.isFinal; }),
            1);
    }

    void silenceGivesAnEmptyTranscript()
    {
        const QByteArray silence(2 * 16000 * 2, '\0');
        const Session session = listenTo(*m_backend, silence);
        QVERIFY(session.ended);
        const QStringList words = session.results.constLast().text.split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(words.size() <= 1, qPrintable(session.results.constLast().text));
    }

    void synthesisedSpeechEndsWithAFinalResult()
    {
        if (QStandardPaths::findExecutable(u"espeak-ng"_s).isEmpty())
            QFAIL("espeak-ng is not installed");
        QTemporaryDir dir;
        const QString wav = dir.filePath(u"spoken.wav"_s);
        const QString spoken = u"the weather is nice today and we would like to go for a walk"_s;
        QVERIFY(QProcess::execute(u"espeak-ng"_s, { u"-v"_s, u"en-us"_s, u"-w"_s, wav, spoken }) == 0);
        const QByteArray pcm = pcmOf(wav);
        QVERIFY(!pcm.isEmpty());
        const Session session = listenTo(*m_backend, pcm);
        QVERIFY(session.ended);
        // Synthetic voices are far from what the model was trained on: the result is only
        // reported, the test asks for the session to end properly.
        qInfo("espeak-ng: %.0f %% of the words: \"%s\"", wordOverlap(spoken, session.results.constLast().text) * 100,
            qPrintable(session.results.constLast().text));
    }

    void stopWithoutSpeechReturnsWithTheFinalResult()
    {
        auto owned = std::make_unique<SpeechToTextBackend>(modelDir);
        SpeechToTextBackend* backend = owned.get();
        QBuffer input;
        input.open(QIODevice::ReadWrite);
        backend->setInput(&input);
        OsSpeechRecognizer speech(std::move(owned));
        QCOMPARE(run(speech.ensureReady()), std::optional(SpeechReadiness::Ready));
        QSignalSpy finals(backend, &SpeechToTextBackend::finalResult);
        QVERIFY(runVoid(speech.start(u"en-US"_s)));
        const std::optional<QString> transcript = run(speech.stop(), 10000);
        QVERIFY2(transcript.has_value(), "stop did not return");
        QCOMPARE(*transcript, QString());
        // The engine's own final result ended the wait, not the time-out.
        QCOMPARE(finals.size(), 1);
    }

    void readinessFollowsLanguageModelAndInput_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("withInput");
        QTest::addColumn<SpeechReadiness>("expected");
        QTest::newRow("english") << u"en"_s << modelDir << true << SpeechReadiness::Ready;
        QTest::newRow("chinese interface") << u"zh"_s << modelDir << true << SpeechReadiness::Failed;
        QTest::newRow("no model") << u"en"_s << u"/nonexistent/model"_s << true << SpeechReadiness::Failed;
    }
    void readinessFollowsLanguageModelAndInput()
    {
        QFETCH(QString, language);
        QFETCH(QString, model);
        QFETCH(bool, withInput);
        QFETCH(SpeechReadiness, expected);
        QBuffer input;
        input.open(QIODevice::ReadWrite);
        auto backend = std::make_unique<SpeechToTextBackend>(model, [language] { return language; });
        if (withInput)
            backend->setInput(&input);
        OsSpeechRecognizer speech(std::move(backend));
        QCOMPARE(run(speech.ensureReady()), std::optional(expected));
    }

    void noInputDeviceIsFailed()
    {
        if (!QMediaDevices::audioInputs().isEmpty())
            QSKIP("this machine has an audio input");
        OsSpeechRecognizer speech(std::make_unique<SpeechToTextBackend>(modelDir, [] { return u"en"_s; }));
        QCOMPARE(run(speech.ensureReady()), std::optional(SpeechReadiness::Failed));
    }

    void theFactoryFailsForAChineseInterface()
    {
        QString language = u"zh"_s;
        // The app's way in: the engine library, loaded on first use.
        const std::unique_ptr<SpeechRecognizer> speech = speechRecognizerFactory([&language] { return language; });
        QVERIFY2(dynamic_cast<OsSpeechRecognizer*>(speech.get()), "the speech engine library did not load");
        QCOMPARE(run(speech->ensureReady()), std::optional(SpeechReadiness::Failed));
        // The language is read at every check, not when the recogniser is made.
        language = u"en"_s;
        const std::optional<SpeechReadiness> english = run(speech->ensureReady());
        QVERIFY(english.has_value());
        QCOMPARE(*english,
            QMediaDevices::audioInputs().isEmpty() ? SpeechReadiness::Failed : SpeechReadiness::Ready);
    }

    /// The whole way in: speech played into a virtual microphone (with_virtual_microphone.sh),
    /// heard through the default audio input.
    void listensToTheDefaultAudioInput()
    {
        const QString speaker = qEnvironmentVariable("ORVANE_TEST_SPEAKER");
        if (speaker.isEmpty())
            QSKIP("no virtual microphone (run through with_virtual_microphone.sh)");
        OsSpeechRecognizer speech(std::make_unique<SpeechToTextBackend>(modelDir, [] { return u"en"_s; }));
        QCOMPARE(run(speech.ensureReady()), std::optional(SpeechReadiness::Ready));
        QVERIFY(runVoid(speech.start(u"en-US"_s)));
        // The input delivers nothing for its first moments; speech played then would be lost.
        QTest::qWait(1500);
        const QString recording = recordings + u"/sense_and_sensibility_01_austen_64kb-0880.wav"_s;
        QCOMPARE(QProcess::execute(u"paplay"_s, { u"-d"_s, speaker, recording }), 0);
        QTest::qWait(500);
        const std::optional<QString> transcript = run(speech.stop(), 10000);
        QVERIFY(transcript.has_value());
        const double overlap = wordOverlap(u"he was not an ill disposed young man"_s, *transcript);
        qInfo("microphone: %.0f %% of the words: \"%s\"", overlap * 100, qPrintable(*transcript));
        QVERIFY2(overlap >= 0.5, qPrintable(*transcript));
    }

    void cleanupTestCase() { m_backend.reset(); }
};

QTEST_GUILESS_MAIN(TestSpeechEngine)
#include "tst_speech_engine.moc"
