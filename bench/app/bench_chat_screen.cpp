// The chat screen in the real app window, driven from inside the process against orvane-kernel
// at $ORVANE_BENCH_SERVER (run_chat_screen.sh starts it on a free port with seeded
// conversations):
//   stream  — opens a conversation, loads every page of it, sends "/bench-stream" and records
//             the frame intervals (frameSwapped), the event loop's lateness (a 1 ms timer) and
//             the list delegates created while the answer streams;
//   memory  — opens a conversation, scrolls to the top until every page is loaded, scrolls back
//             down and reports the proportional set size;
//   switch  — opens each conversation from the list in turn and reports the time from the open
//             to the first frame that shows its newest message.
// Prints one "key=value" line per measurement.
#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"
#include "chat/domain/session_state.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "first_frame_probe.h"
#include "host_window.h"
#include "window_items.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <set>

using namespace Qt::StringLiterals;
using namespace orvane;
using namespace orvane::bench;
using namespace std::chrono_literals;

namespace {

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

/// Times every event it delivers, so a stall can be told by what it was: the slowest event of a
/// measured stretch, by receiver class and event type.
class TimedApplication : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth++ > 0 || !m_timing) {
            const bool done = QGuiApplication::notify(receiver, event);
            --m_depth;
            return done;
        }
        QElapsedTimer clock;
        clock.start();
        const int type = event->type();
        const QByteArray receiverClass = receiver->metaObject()->className();
        const bool done = QGuiApplication::notify(receiver, event);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (ms > m_slowestMs) {
            m_slowestMs = ms;
            m_slowest = receiverClass + "/" + QByteArray::number(type);
        }
        --m_depth;
        return done;
    }

    void startTiming()
    {
        m_timing = true;
        m_slowestMs = 0;
        m_slowest.clear();
    }
    void stopTiming() { m_timing = false; }
    [[nodiscard]] double slowestMs() const { return m_slowestMs; }
    [[nodiscard]] QByteArray slowest() const { return m_slowest; }

private:
    int m_depth = 0;
    bool m_timing = false;
    double m_slowestMs = 0;
    QByteArray m_slowest;
};

TimedApplication* timedApp() { return static_cast<TimedApplication*>(QCoreApplication::instance()); }

class Bench {
public:
    Bench(QQuickWindow& window, QStringList args)
        : m_window(window)
        , m_args(std::move(args))
    {
    }

    QCoro::Task<int> run()
    {
        const QString mode = m_args.value(0);
        const QStringList sessions = m_args.value(1).split(u',', Qt::SkipEmptyParts);
        auto& auth = appRegistry().find<AuthController>();
        const QString password = qEnvironmentVariable("ORVANE_DEMO_PASSWORD", u"demo-password-1"_s);
        const QString email = qEnvironmentVariable("ORVANE_BENCH_EMAIL", u"member@demo.orvane.test"_s);
        if (!co_await auth.login(email, password, false)) {
            std::fprintf(stderr, "bench: sign-in failed\n");
            co_return 1;
        }
        const std::function<bool()> shellShown = [this] { return findItem(m_window.contentItem(), u"shellPage"_s) != nullptr; };
        if (!co_await waitUntil(shellShown, 20s)) {
            std::fprintf(stderr, "bench: the shell did not show\n");
            co_return 1;
        }
        if (sessions.isEmpty())
            co_return 2;
        if (mode == u"stream"_s)
            co_return co_await stream(sessions.first());
        if (mode == u"memory"_s)
            co_return co_await memory(sessions.first());
        if (mode == u"switch"_s)
            co_return co_await switching(sessions);
        co_return 2;
    }

private:
    ChatController& chat() { return appRegistry().find<ChatController>(); }

    QQuickItem* list() { return findItem(m_window.contentItem(), u"chat-message-list"_s); }

    /// The chat page showing `sessionId`.
    QQuickItem* pageOf(const QString& sessionId)
    {
        std::function<QQuickItem*(QQuickItem*)> pageIn = [&](QQuickItem* item) -> QQuickItem* {
            if (!item)
                return nullptr;
            if (item->objectName() == u"chatPage"_s && item->property("sessionId").toString() == sessionId)
                return item;
            for (QQuickItem* child : item->childItems()) {
                if (QQuickItem* found = pageIn(child))
                    return found;
            }
            return nullptr;
        };
        return pageIn(m_window.contentItem());
    }

    /// The message list of the chat page showing `sessionId` (a page being popped may still be
    /// in the tree beside it).
    QQuickItem* listOf(const QString& sessionId) { return findItem(pageOf(sessionId), u"chat-message-list"_s); }

    QCoro::Task<bool> open(const QString& sessionId)
    {
        QMetaObject::invokeMethod(&m_window, "openRoute", Q_ARG(QVariant, u"/chat"_s), Q_ARG(QVariant, sessionId));
        const std::function<bool()> shown = [this, sessionId] {
            SessionState* state = chat().activeState();
            QQuickItem* view = list();
            return state && state->sessionId() == sessionId && !state->messages().isEmpty() && view
                && view->property("count").toInt() > 0;
        };
        co_return co_await waitUntil(shown, 30s);
    }

    /// The page's back action (its header button is not in the item tree to find).
    void back(const QString& sessionId)
    {
        if (QQuickItem* page = pageOf(sessionId))
            QMetaObject::invokeMethod(page, "back");
    }

    /// Scrolls to the oldest row until no older page is left. Reaching the top asks for the
    /// next page; when the view is already there (no scroll to report) the page is asked for
    /// as the page would.
    QCoro::Task<void> scrollToTheTop()
    {
        for (int round = 0;; ++round) {
            SessionState* state = chat().activeState();
            if (!state)
                co_return;
            QMetaObject::invokeMethod(list(), "positionViewAtEnd");
            co_await QCoro::sleepFor(30ms);
            if (!state->olderCursor && !state->isLoadingOlder())
                break;
            if (!state->isLoadingOlder() && state->olderCursor)
                co_await chat().loadOlderTranscript();
            if (round % 20 == 0)
                std::fprintf(stderr, "bench: %d messages loaded\n", state->messages().size());
        }
        QMetaObject::invokeMethod(list(), "positionViewAtEnd");
        co_await QCoro::sleepFor(200ms);
    }

    QCoro::Task<int> stream(const QString& sessionId)
    {
        if (!co_await open(sessionId))
            co_return 1;
        co_await scrollToTheTop();
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        co_await QCoro::sleepFor(500ms);
        const int messages = chat().activeState()->messages().size();

        std::vector<double> frames;
        QElapsedTimer clock;
        clock.start();
        double lastFrame = -1;
        auto frameConnection = QObject::connect(&m_window, &QQuickWindow::frameSwapped, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (lastFrame >= 0)
                frames.push_back(now - lastFrame);
            lastFrame = now;
        });
        double worstLate = 0;
        double worstLateAt = 0;
        QElapsedTimer probeClock;
        probeClock.start();
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const double late = double(probeClock.nsecsElapsed()) / 1e6 - 1.0;
            if (late > worstLate) {
                worstLate = late;
                worstLateAt = double(clock.nsecsElapsed()) / 1e6;
            }
            probeClock.restart();
        });
        std::set<QQuickItem*> seen;
        QQuickItem* content = list()->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* child : content->childItems())
            seen.insert(child);
        int created = 0;
        auto childConnection = QObject::connect(content, &QQuickItem::childrenChanged, [&] {
            for (QQuickItem* child : content->childItems()) {
                if (seen.insert(child).second)
                    ++created;
            }
        });

        probe.start();
        timedApp()->startTiming();
        const double sentAt = double(clock.nsecsElapsed()) / 1e6;
        chat().sendUserMessage(u"/bench-stream"_s);
        const std::function<bool()> streaming = [this] { return chat().activeState()->isStreaming(); };
        const std::function<bool()> ended = [this] { return !chat().activeState()->isStreaming(); };
        co_await waitUntil(streaming, 10s);
        const bool finished = co_await waitUntil(ended, 120s);
        probe.stop();
        timedApp()->stopTiming();
        const double endedAt = double(clock.nsecsElapsed()) / 1e6;
        QObject::disconnect(frameConnection);
        QObject::disconnect(childConnection);
        std::printf("stream messages=%d finished=%d frames=%zu p50_ms=%.2f p95_ms=%.2f max_ms=%.2f stall_max_ms=%.2f "
                    "delegates_created=%d stall_at_ms=%.0f stream_ms=%.0f slowest_event_ms=%.1f slowest_event=%s\n",
            messages, finished ? 1 : 0, frames.size(), percentile(frames, 0.5), percentile(frames, 0.95),
            percentile(frames, 1.0), worstLate, created, worstLateAt - sentAt, endedAt - sentAt, timedApp()->slowestMs(),
            timedApp()->slowest().constData());
        co_return finished ? 0 : 1;
    }

    QCoro::Task<int> memory(const QString& sessionId)
    {
        if (!co_await open(sessionId))
            co_return 1;
        co_await scrollToTheTop();
        // Back down in steps, as a reader would, so every row is built once.
        const double height = list()->height();
        for (;;) {
            const double y = list()->property("contentY").toDouble();
            QMetaObject::invokeMethod(list(), "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -4000));
            list()->setProperty("contentY", y + height);
            co_await QCoro::sleepFor(16ms);
            if (list()->property("atYEnd").toBool() || list()->property("contentY").toDouble() <= y + 1)
                break;
        }
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        co_await QCoro::sleepFor(3s);
#if defined(__GLIBC__)
        // ORVANE_BENCH_TRIM=1: what of it malloc holds but could give back.
        if (qEnvironmentVariableIsSet("ORVANE_BENCH_TRIM")) {
            const auto [before, beforePriv] = pssAndPrivateMb();
            malloc_trim(0);
            std::printf("trim pss_before_mb=%.1f\n", before);
        }
#endif
        const auto [pss, priv] = pssAndPrivateMb();
        std::printf("memory messages=%d pss_mb=%.1f private_mb=%.1f rss_mb=%.1f\n",
            chat().activeState()->messages().size(), pss, priv, rssMb());
        co_return 0;
    }

    QCoro::Task<int> switching(const QStringList& sessions)
    {
        int index = 0;
        for (const QString& id : sessions) {
            QElapsedTimer clock;
            clock.start();
            double shownMs = -1;
            double loadedMs = -1;
            double resumedMs = -1;
            QTimer watch;
            watch.setInterval(1);
            QObject::connect(&watch, &QTimer::timeout, [&, id] {
                SessionState* state = chat().activeState();
                if (resumedMs < 0 && state && state->sessionId() == id)
                    resumedMs = double(clock.nsecsElapsed()) / 1e6;
                if (loadedMs < 0 && state && state->sessionId() == id && !state->messages().isEmpty())
                    loadedMs = double(clock.nsecsElapsed()) / 1e6;
            });
            watch.start();
            double firstFrameMs = -1;
            int frames = 0;
            auto connection = QObject::connect(&m_window, &QQuickWindow::frameSwapped, [&, id] {
                if (shownMs >= 0)
                    return;
                ++frames;
                if (firstFrameMs < 0)
                    firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
                SessionState* state = chat().activeState();
                QQuickItem* view = listOf(id);
                if (state && state->sessionId() == id && !state->messages().isEmpty() && view
                    && view->property("count").toInt() > 0 && view->isVisible())
                    shownMs = double(clock.nsecsElapsed()) / 1e6;
            });
            QMetaObject::invokeMethod(&m_window, "openRoute", Q_ARG(QVariant, u"/chat"_s), Q_ARG(QVariant, id));
            const double pageMs = double(clock.nsecsElapsed()) / 1e6;
            const std::function<bool()> drawn = [&] { return shownMs >= 0; };
            co_await waitUntil(drawn, 30s);
            QObject::disconnect(connection);
            watch.stop();
            // page_ms: the page built (the push returned); resumed_ms: when the page asked for the
            // conversation; loaded_ms: when its messages were in the controller; first_frame_ms and
            // frames: the first frame swapped after the push, and how many came before the measured one.
            std::printf("switch index=%d first=%d ms=%.2f page_ms=%.2f resumed_ms=%.2f loaded_ms=%.2f "
                        "first_frame_ms=%.2f frames=%d\n",
                index, index == 0 ? 1 : 0, shownMs, pageMs, resumedMs, loadedMs, firstFrameMs, frames);
            back(id);
            co_await QCoro::sleepFor(300ms);
            ++index;
        }
        co_return 0;
    }

    QQuickWindow& m_window;
    QStringList m_args;
};

} // namespace

int main(int argc, char* argv[])
{
    orvane::host::prepareProcess();
    TimedApplication app(argc, argv);
    QQmlApplicationEngine engine;
    orvane::host::configureApplication();
    // ORVANE_BENCH_SERVER: the kernel run_chat_screen.sh started on a free port.
    const QString server = qEnvironmentVariable("ORVANE_BENCH_SERVER");
    QQuickWindow* window = orvane::host::startApp(engine, server.isEmpty() ? std::nullopt : std::optional<QString>(server));
    if (!window)
        return 1;
    QStringList args = app.arguments().mid(1);
    Bench bench(*window, args);
    int status = 0;
    QTimer::singleShot(0, [&] {
        [](Bench& b, int& out) -> QCoro::Task<void> {
            out = co_await b.run();
            QCoreApplication::exit(out);
        }(bench, status);
    });
    app.exec();
    std::fflush(stdout);
    return status;
}
