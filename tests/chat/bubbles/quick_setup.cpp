/*
 * Starts a Qt Quick Test program and gives its QML tests ready-made chat messages by name. Setup
 * creates one Samples object when the application is up, then places it in each QML engine as the
 * context property "Samples". A QML test calls message() or messages() with sample names; make()
 * builds the ChatMessage and the result travels back wrapped in a ChatMessageView. The Samples
 * object, with its language helper, outlives the separate engines and is shared by them.
 */
#include "chat/application/chat_message_view.h"
#include "chat/domain/chat_message.h"
#include "support/quick_language.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

// Nothing in C++ refers to these plugin classes, so with static linking the linker would drop them
// and the QML imports would not resolve. A module used by the tests needs its own line here.
Q_IMPORT_QML_PLUGIN(Orvane_ThemeKitPlugin)
Q_IMPORT_QML_PLUGIN(Orvane_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Orvane_Chat_MarkdownPlugin)
Q_IMPORT_QML_PLUGIN(Orvane_Chat_BubblesPlugin)
Q_IMPORT_QML_PLUGIN(Orvane_Chat_VisualsPlugin)

using namespace Qt::StringLiterals;
using namespace orvane;

/// Sample messages for the bubbles, built as the engine builds them, handed to QML as the
/// ChatMessageView values the rows model gives.
class Samples : public QObject {
    Q_OBJECT
public:
    /// Chinese texts (true) or English (false), as when the user switches language.
    Q_INVOKABLE void useChinese(bool chinese) { language.useChinese(chinese); }

    /// The view of the sample called `name`.
    Q_INVOKABLE QVariant message(const QString& name) const
    {
        // Each call builds a new ChatMessage, so asking twice for one name gives two objects with
        // the same id and no shared state.
        return QVariant::fromValue(ChatMessageView(make(name)));
    }
    /// Views of several samples, as a group row's messages.
    Q_INVOKABLE QVariantList messages(const QStringList& names) const
    {
        QVariantList list;
        // Order and repeats are kept. An unknown name yields a placeholder message, so the result
        // is always as long as `names`.
        for (const QString& name : names)
            list << message(name);
        return list;
    }
    /// Where pictures go when the test is asked to save them; empty when it is not.
    Q_INVOKABLE QString shotsDir() const
    {
        const QString dir = qEnvironmentVariable("ORVANE_BUBBLES_SHOTS");
        // An unset and an empty variable are treated alike, and no directory is made. Otherwise
        // mkpath also creates the parents and accepts a directory that already exists.
        if (!dir.isEmpty())
            QDir().mkpath(dir);
        return dir;
    }

    // Public so that Setup can hand it the engine. It is not a property, so QML reaches it only
    // through useChinese().
    test::QuickLanguage language;

private:
    // Encodes the picture in memory, so the test depends on no image file.
    static QString pngBase64()
    {
        QImage image(64, 48, QImage::Format_RGB32);
        // A QImage made from a size starts with undefined pixels; the fill makes the picture the
        // same on every run.
        image.fill(QColor(0x3d, 0x8b, 0xd9));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The format is named because a buffer has no file suffix to take it from.
        image.save(&buffer, "PNG");
        return QString::fromLatin1(bytes.toBase64());
    }

    static ChatMessagePtr make(const QString& name)
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Today's date with a fixed time, so a label that leaves the date out for the current day
        // reads 09:41.
        const QDateTime morning(now.date(), QTime(9, 41));
        // Builds one tool call. `done` and `failed` both false means still running, and the use id
        // comes from the message id: "b1" gives "use-b1".
        const auto toolMessage = [&](const QString& id, const QString& tool, QVariantMap input, bool done, bool failed) {
            return std::make_shared<ChatMessage>(id, MessageRole::Tool,
                ChatMessageOptions { .toolCompleted = done, .toolErrored = failed, .toolInput = std::move(input), .toolName = tool, .toolUseId = u"use-"_s + id });
        };
        if (name == u"user"_s)
            return std::make_shared<ChatMessage>(u"u1"_s, MessageRole::User,
                ChatMessageOptions { .createdAt = morning, .text = u"How many files are in the repository, and which is the largest?"_s });
        // createdAt is left out, for a bubble that has no time to show.
        if (name == u"userNoTime"_s)
            return std::make_shared<ChatMessage>(u"u2"_s, MessageRole::User, ChatMessageOptions { .text = u"No time here"_s });
        if (name == u"userImage"_s)
            return std::make_shared<ChatMessage>(u"u3"_s, MessageRole::User,
                ChatMessageOptions { .createdAt = morning, .image = ImageAttachment(u"image/png"_s, pngBase64()), .text = u"What is this colour?"_s });
        // There is no text either, so the attachment is all this bubble has to show.
        if (name == u"userBrokenImage"_s)
            return std::make_shared<ChatMessage>(u"u4"_s, MessageRole::User,
                ChatMessageOptions { .createdAt = morning, .image = ImageAttachment(u"image/png"_s, u"bm90IGFuIGltYWdl"_s) });
        if (name == u"thinking"_s) {
            auto m = std::make_shared<ChatMessage>(u"th1"_s, MessageRole::Thinking,
                ChatMessageOptions { .streaming = true, .text = u"The user wants a count of files. I should list the tree first, then sort by size."_s });
            // A streaming message gets its start time on construction. Moving it back makes the
            // elapsed time begin at 4s instead of 0s.
            m->startedAt = now.addSecs(-4);
            return m;
        }
        if (name == u"thinkingDone"_s) {
            auto m = std::make_shared<ChatMessage>(u"th2"_s, MessageRole::Thinking, ChatMessageOptions { .text = u"Counted with find; sorted with du."_s });
            // Six seconds and 120 tokens give the figures "6s · 120 out · 20.0 tok/s".
            m->startedAt = morning;
            m->finishedAt = morning.addSecs(6);
            m->completionTokens = 120;
            return m;
        }
        if (name == u"verify"_s) {
            auto m = std::make_shared<ChatMessage>(u"v1"_s, MessageRole::Verify, ChatMessageOptions { .text = u"The count matches the listing."_s });
            m->verifyAction = u"pass"_s;
            return m;
        }
        if (name == u"bashRunning"_s)
            return toolMessage(u"b1"_s, u"Bash"_s, { { u"command"_s, u"find . -type f | wc -l"_s }, { u"description"_s, u"Count files"_s } }, false, false);
        // This and the next sample are finished calls of the same tool, so side by side they can
        // fold into one chip with a count of 2.
        if (name == u"bashDone"_s)
            return toolMessage(u"b2"_s, u"Bash"_s, { { u"command"_s, u"ls"_s } }, true, false);
        if (name == u"bashDone2"_s)
            return toolMessage(u"b3"_s, u"Bash"_s, { { u"command"_s, u"du -a"_s } }, true, false);
        // A failed call is not marked completed; the error flag alone settles it.
        if (name == u"readFailed"_s)
            return toolMessage(u"r1"_s, u"Read"_s, { { u"file_path"_s, u"/missing"_s } }, false, true);
        if (name == u"grepDone"_s)
            return toolMessage(u"g1"_s, u"Grep"_s, { { u"pattern"_s, u"TODO"_s } }, true, false);
        if (name == u"answer"_s) {
            auto m = std::make_shared<ChatMessage>(u"a1"_s, MessageRole::Assistant,
                ChatMessageOptions { .createdAt = morning, .text = u"There are **1,284** files. The largest is `assets/echarts.min.js` (1.0 MB)."_s });
            // 850 tokens in and 300 out over 12 seconds give "12s · 850 in · 300 out · 25.0
            // tok/s".
            m->startedAt = morning;
            m->finishedAt = morning.addSecs(12);
            m->promptTokens = 850;
            m->completionTokens = 300;
            return m;
        }
        // Streaming with no text yet, the state in which there is no progress label.
        if (name == u"answerStreamingEmpty"_s)
            return std::make_shared<ChatMessage>(u"a2"_s, MessageRole::Assistant, ChatMessageOptions { .streaming = true });
        if (name == u"answerCancelled"_s) {
            auto m = std::make_shared<ChatMessage>(u"a3"_s, MessageRole::Assistant,
                ChatMessageOptions { .createdAt = morning, .text = u"Counting the files now, starting with"_s });
            // Cut off after three seconds with no start time or token counts, so a clock time can
            // be shown but no statistics.
            m->cancelled = true;
            m->finishedAt = morning.addSecs(3);
            return m;
        }
        if (name == u"system"_s)
            return std::make_shared<ChatMessage>(u"s1"_s, MessageRole::System, ChatMessageOptions { .text = u"Connection lost. Reconnecting…"_s });
        // The kind "svg" is one the package check refuses, so this sample leads to the error
        // display.
        if (name == u"visualRejected"_s)
            return std::make_shared<ChatMessage>(u"vis1"_s, MessageRole::Tool,
                ChatMessageOptions { .toolCompleted = true, .toolName = u"chart"_s, .visualPackageJson = uR"({"kind":"svg","runtimeVersion":1})"_s });
        if (name == u"visualAccepted"_s)
            return std::make_shared<ChatMessage>(u"vis2"_s, MessageRole::Tool,
                ChatMessageOptions { .toolCompleted = true, .toolName = u"chart"_s, .visualPackageJson = uR"({"kind":"echarts_spec","runtimeVersion":1,"visualId":"v","title":"t","estimatedHeight":200,"option":{}})"_s });
        // A mistyped name shows up as a system bubble whose id is that name, instead of giving QML
        // a null message.
        return std::make_shared<ChatMessage>(name, MessageRole::System, ChatMessageOptions { .text = u"unknown sample"_s });
    }
};

// Quick Test finds these slots by name through the meta-object. A slot with another name or
// signature would simply not be called.
class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // Runs once, before the first engine is announced, so m_samples is set when
    // qmlEngineAvailable() uses it.
    void applicationAvailable() { m_samples = std::make_unique<Samples>(); }
    // Called once for each QML test file, each with its own engine, so the context property and
    // the language helper must be set up again every time.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(u"qrc:/"_s);
        // The context does not take ownership; m_samples must stay alive while an engine can still
        // use the pointer.
        engine->rootContext()->setContextProperty(u"Samples"_s, m_samples.get());
        m_samples->language.setEngine(engine);
    }

private:
    std::unique_ptr<Samples> m_samples;
};

QUICK_TEST_MAIN_WITH_SETUP(chat_bubbles, Setup)
#include "quick_setup.moc"
