/*
 * Turns the active conversation into a file while the interface stays usable. exportTo refuses a
 * second start while m_busy is set and otherwise hands over to the coroutine run, which pulls in
 * the older pages, builds the text and writes it. A failure is kept in one error string that makes
 * the remaining steps fall through, and the outcome goes out through finished. The exporter or the
 * session can disappear during a wait, so both are held through QPointer and tested again
 * afterwards.
 */
#include "chat/presentation/conversation_exporter.h"

#include "chat/application/chat_controller.h"
#include "chat/domain/session_state.h"
#include "chat/presentation/conversation_export.h"
#include "chat/visuals/visual_snapshots.h"
#include "core/logging/orvane_logger.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "richtext/math/math_typesetter.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

// The texts are looked up under the ChatPage translation context. One without a translation comes
// back as written, so a `%1` in it still works.
QString pageText(const char* text) { return QCoreApplication::translate("ChatPage", text); }

OrvaneLogger& log() { return OrvaneLogger::root(); }

} // namespace

ConversationExporter::ConversationExporter(ChatController& chat, QObject* parent)
    : QObject(parent)
    , m_chat(chat)
{
}

ConversationExporter::~ConversationExporter() = default;

ConversationExporter* ConversationExporter::create(QQmlEngine*, QJSEngine*)
{
    return new ConversationExporter(appRegistry().find<ChatController>());
}

QUrl ConversationExporter::startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation can name a folder that does not exist, hence the second test before it is
    // offered.
    return QUrl::fromLocalFile(!documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath());
}

QString ConversationExporter::suggestedFileName(const QString& title, const QString& format)
{
    QString name = title.simplified();
    static const QRegularExpression refused(uR"([\x00-\x1f/\\:*?"<>|]+)"_s);
    name.replace(refused, u" "_s);
    // Replacing can leave doubled or outer spaces, so the name is simplified again: `a/b: c`
    // becomes `a b  c` and then `a b c`. The cut to 80 comes before the extension is added, so the
    // extension is kept whole.
    name = name.simplified().left(80);
    // A leading dot would hide the file on Unix systems. A title made only of dots ends up empty
    // here and gets the default name below.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.isEmpty())
        name = pageText("Conversation");
    return name + (format == u"html"_s ? u".html"_s : u".md"_s);
}

void ConversationExporter::setProgress(const QString& text)
{
    if (m_progress == text)
        return;
    m_progress = text;
    Q_EMIT progressChanged();
}

bool ConversationExporter::exportTo(const QString& format, const QUrl& file, const QString& title)
{
    if (m_busy)
        return false;
    // Set before the signal, so that a busyChanged handler calling exportTo again is refused.
    m_busy = true;
    Q_EMIT busyChanged();
    // The coroutine runs at once up to its first wait, so an early failure such as an unknown
    // format emits finished before this call returns true. The returned task is dropped and the
    // coroutine carries on without it.
    run(format, file, title);
    return true;
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references would dangle after the first wait.
QCoro::Task<void> ConversationExporter::run(QString format, QUrl file, QString title)
{
    // Members may be used after a co_await only once this pointer has been tested. If the exporter
    // is gone, the coroutine ends without emitting finished.
    QPointer<ConversationExporter> self = this;
    QString error;
    QPointer<SessionState> state = m_chat.activeState();
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    if (format != u"markdown"_s && format != u"html"_s)
        error = pageText("This export format is not known.");
    else if (path.isEmpty())
        error = pageText("The conversation can only be saved to a file on this computer.");
    else if (!state)
        error = pageText("There is no conversation to export.");

    // The whole conversation: every older page first, one after another.
    while (error.isEmpty() && state && state->olderCursor) {
        setProgress(pageText("Loading older messages… (%1 so far)").arg(state->messages().size()));
        if (state->isLoadingOlder()) {
            // A page the list asked for is on its way; the next one follows it.
            co_await qCoro(state.data(), &SessionState::isLoadingOlderChanged);
            if (!self)
                co_return;
            continue;
        }
        // loadOlderTranscript is not told which session is meant, so a page is requested only
        // while the captured session is still the active one.
        if (m_chat.activeState() != state) {
            error = pageText("The conversation was closed before it was exported.");
            break;
        }
        // Progress is judged by this cursor, not by the exception, which is only logged. If the
        // cursor is the same after the wait and no load is running, the export fails; otherwise
        // the loop would ask for the same page forever.
        const std::optional<QString> before = state->olderCursor;
        try {
            co_await m_chat.loadOlderTranscript();
        } catch (const std::exception& e) {
            log().warn(u"chat.export_load_failed"_s, { { u"error"_s, QString::fromUtf8(e.what()) } });
        }
        if (!self)
            co_return;
        if (state && state->olderCursor == before && !state->isLoadingOlder())
            error = pageText("Older messages could not be loaded. Check the connection and try again.");
    }
    // A session destroyed during a wait ends the loop with no error set, so that case is caught
    // here. Nothing is awaited between this test and the copying of the messages, so state stays
    // valid for it.
    if (error.isEmpty() && !state)
        error = pageText("The conversation was closed before it was exported.");

    if (error.isEmpty()) {
        setProgress(pageText("Writing the file…"));
        QList<ChatMessage> messages;
        messages.reserve(state->messages().size());
        for (const ChatMessagePtr& message : state->messages().items())
            messages.append(*message);
        QString text;
        if (format == u"markdown"_s) {
            text = conversationMarkdown(title, messages);
        } else {
            if (!m_typesetter)
                m_typesetter = std::make_shared<markdown::MathTypesetter>();
            // The worker holds its own share of the typesetter, which therefore survives the
            // exporter being destroyed while the page is built.
            std::shared_ptr<markdown::MathTypesetter> typesetter = m_typesetter;
            // Frames are copied here: the store belongs to the UI thread.
            const QHash<QString, QImage> frames = VisualSnapshots::frames();
            // Typesetting waits for each formula, so the page is built off the UI thread.
            QFuture<QString> built = QtConcurrent::run([typesetter, frames, title, messages] {
                ConversationHtmlHooks hooks;
                hooks.typeset = [typesetter](const QString& tex, markdown::MathStyle style) {
                    return typesetter->typesetBlocking(tex, style);
                };
                // A reference is enough because the hooks live only inside this worker call, which
                // owns frames. An unknown id yields a null image.
                hooks.chartFrame = [&frames](const QString& visualId) { return frames.value(visualId); };
                return conversationHtml(title, messages, hooks);
            });
            text = co_await built;
            if (!self)
                co_return;
        }
        // QSaveFile puts the new content in place only on commit. If opening or writing fails,
        // commit is not reached and an existing file at the path keeps its content.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
            error = pageText("The file could not be saved: %1").arg(out.errorString());
    }

    // The idle state is restored before finished is emitted, so a handler of that signal can start
    // the next export straight away.
    setProgress(QString());
    m_busy = false;
    Q_EMIT busyChanged();
    if (!error.isEmpty())
        log().warn(u"chat.export_failed"_s, { { u"error"_s, error } });
    Q_EMIT finished(error.isEmpty(), error);
}

} // namespace orvane
