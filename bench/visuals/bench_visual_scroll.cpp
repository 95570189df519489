// Charts in a long conversation, in the real app window against orvane-kernel
// (run_visual_scroll.sh seeds a 2,000-message conversation with 10 charts):
//   memory URL ID — opens the conversation at its newest message, scrolls to the oldest (older
//                   pages load as it goes, as they do for a reader) and back to the newest, and
//                   reports the proportional set size summed over the app and every web engine
//                   process: its peak while scrolling and what is left at the end;
//   times URL ID  — loads every page without scrolling; then for each chart scrolls to it from
//                   well below at 24 px a frame, as a reader would (never seen: no frozen
//                   image), goes away until its view is gone and scrolls to it again (its frozen
//                   image is kept): the time from the first frame with the chart on the screen
//                   to the first that shows it drawn, and coming back, to the first frame with
//                   the live view in place of the image. Its view is made already when its row
//                   comes within the list's cache margin (600 px), before it shows.
// "Drawn" is read from the screen (the X server), not from the scene: more than 0.2 % of the
// chart's pixels on screen (once 80 px of it show), away from its middle where the spinner
// turns, differ from their most common colour. ORVANE_BENCH_SHOTS=<folder> keeps pictures of the window: the frozen image, the live
// view, and the scroll to the oldest message.
//   hold URL ID   — the newest chart on screen and live for ORVANE_BENCH_HOLD_S seconds (to read
//                   the accessibility tree or take pictures beside it).
// Prints one "key=value" line per measurement.
#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"
#include "chat/application/display_rows_model.h"
#include "chat/domain/session_state.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "host_window.h"
#include "onboarding/application/onboarding_controller.h"
#include "platform/module_library.h"
#include "process_tree_memory.h"
#include "window_items.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace orvane;
using namespace orvane::bench;
using namespace std::chrono_literals;

namespace {

// The visuals are in the chat screens' library, which counts its own hand-backs of freed
// memory: this program's copy of the counters would stay at 0. -1 when it cannot be read.
template <typename T> T fromChatScreens(const char* symbol, T unavailable)
{
    using Read = T (*)();
    const auto read = reinterpret_cast<Read>(orvane::resolveAppModule(
        QStringLiteral("orvane_chat_screens"), symbol, QStringLiteral(ORVANE_CHAT_SCREENS_LIBRARY)));
    return read ? read() : unavailable;
}

constexpr int listViewCenter = 1; // ListView.Center

void collect(QQuickItem* root, const QString& name, QList<QQuickItem*>& out)
{
    if (!root)
        return;
    if (root->objectName() == name)
        out.append(root);
    for (QQuickItem* child : root->childItems())
        collect(child, name, out);
}

QObject* hostOf(QQuickItem* inline_) { return inline_->property("host").value<QObject*>(); }

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Whether the screen shows drawing inside `rect` (window coordinates): see the file comment.
bool drawn(QQuickWindow& window, const QRect& rect)
{
    const QRect visible = rect.intersected(QRect(QPoint(0, 0), window.size()));
    if (visible.width() < 16 || visible.height() < 16)
        return false;
    const QImage image = window.screen()
                             ->grabWindow(window.winId(), visible.x(), visible.y(), visible.width(), visible.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); y += 3) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 3)
            ++counts[line[x]];
    }
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    const QRect middle(image.width() / 2 - 24, image.height() / 2 - 24, 48, 48);
    const auto differs = [common](QRgb pixel) {
        return std::abs(qRed(pixel) - qRed(common)) > 24 || std::abs(qGreen(pixel) - qGreen(common)) > 24
            || std::abs(qBlue(pixel) - qBlue(common)) > 24;
    };
    int different = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (differs(line[x]) && !middle.contains(x, y))
                ++different;
        }
    }
    return different > image.width() * image.height() / 500;
}

class Bench {
public:
    Bench(QQuickWindow& window, QStringList args)
        : m_window(window)
        , m_args(std::move(args))
    {
        m_clock.start();
    }

    QCoro::Task<int> run()
    {
        const QString mode = m_args.value(0);
        const QString url = m_args.value(1);
        const QString sessionId = m_args.value(2);
        if (sessionId.isEmpty())
            co_return 2;
        if (!appRegistry().find<OnboardingController>().connectToServer(url)) {
            std::fprintf(stderr, "bench: could not point the app at %s\n", qPrintable(url));
            co_return 1;
        }
        const QString password = qEnvironmentVariable("ORVANE_DEMO_PASSWORD", u"demo-password-1"_s);
        if (!co_await appRegistry().find<AuthController>().login(u"member@demo.orvane.test"_s, password, false)) {
            std::fprintf(stderr, "bench: sign-in failed\n");
            co_return 1;
        }
        const std::function<bool()> signedIn = [this] { return findItem(m_window.contentItem(), u"shellPage"_s) != nullptr; };
        if (!co_await waitUntil(signedIn, 20s)) {
            std::fprintf(stderr, "bench: the shell did not show\n");
            co_return 1;
        }
        if (!co_await open(sessionId)) {
            std::fprintf(stderr, "bench: the conversation did not open\n");
            co_return 1;
        }
        if (mode == u"memory"_s)
            co_return co_await memory();
        if (mode == u"times"_s)
            co_return co_await times();
        if (mode == u"hold"_s)
            co_return co_await hold();
        co_return 2;
    }

private:
    ChatController& chat() { return appRegistry().find<ChatController>(); }
    QQuickItem* list() { return findItem(m_window.contentItem(), u"chat-message-list"_s); }
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    QList<QQuickItem*> visuals()
    {
        QList<QQuickItem*> out;
        collect(list(), u"interactive-visual-inline"_s, out);
        return out;
    }
    int liveViews()
    {
        QList<QQuickItem*> out;
        collect(list(), u"visual-web-view"_s, out);
        return int(out.size());
    }
    QQuickItem* visualShowing(const QString& visualId)
    {
        for (QQuickItem* item : visuals()) {
            if (QObject* host = hostOf(item); host && host->property("visualId").toString() == visualId)
                return item;
        }
        return nullptr;
    }
    QRect windowRect(QQuickItem* item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    }

    void shoot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("ORVANE_BENCH_SHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            m_window.grabWindow().save(QDir(folder).filePath(name + u".png"_s));
    }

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

    void sample()
    {
        const QMap<QString, double> byType = treePssByTypeMb();
        double mb = 0;
        for (const double part : byType)
            mb += part;
        if (mb > m_peakMb) {
            m_peakMb = mb;
            m_peakByType = byTypeText(byType);
        }
        m_peakViews = std::max(m_peakViews, liveViews());
    }

    /// Moves the list by `step` pixels a frame (negative: to older rows) until it reaches that
    /// end; at the oldest end it waits while the page loads older history.
    QCoro::Task<void> scroll(double step)
    {
        QQuickItem* view = list();
        for (int frame = 0;; ++frame) {
            const double least = view->property("originY").toDouble() - view->property("topMargin").toDouble();
            const double most = std::max(least,
                view->property("originY").toDouble() + view->property("contentHeight").toDouble()
                    + view->property("bottomMargin").toDouble() - view->height());
            const double y = view->property("contentY").toDouble();
            const double next = std::clamp(y + step, least, most);
            if (next == y) {
                SessionState* state = chat().activeState();
                if (step > 0 || !state->olderCursor)
                    break;
                // At the top with more history: the list asked for it; wait for it to arrive.
                if (!state->isLoadingOlder())
                    co_await chat().loadOlderTranscript();
                co_await QCoro::sleepFor(50ms);
                continue;
            }
            view->setProperty("contentY", next);
            for (QQuickItem* item : visuals()) {
                if (QObject* host = hostOf(item))
                    m_seen.insert(host->property("visualId").toString());
            }
            if (frame % 500 == 250 && step < 0)
                shoot(u"scroll-up-%1"_s.arg(frame));
            co_await QCoro::sleepFor(33ms);
        }
    }

    QCoro::Task<int> memory()
    {
        const double step = qEnvironmentVariableIntValue("ORVANE_BENCH_STEP") > 0
            ? qEnvironmentVariableIntValue("ORVANE_BENCH_STEP")
            : 240;
        QTimer sampler;
        sampler.setInterval(250);
        QObject::connect(&sampler, &QTimer::timeout, [this] { sample(); });
        co_await QCoro::sleepFor(1s);
        const double startMb = treePssMb().first;
        sampler.start();
        const double upAt = now();
        co_await scroll(-step);
        const double topAt = now();
        const double topMb = treePssMb().first;
        shoot(u"oldest"_s);
        co_await scroll(step);
        const double downAt = now();
        sampler.stop();
        co_await QCoro::sleepFor(3s);
        const double endMb = treePssMb().first;
        co_await QCoro::sleepFor(10s);
        const QMap<QString, double> laterByType = treePssByTypeMb();
        double laterMb = 0;
        for (const double part : laterByType)
            laterMb += part;
        std::printf("memory messages=%lld charts_seen=%lld start_pss_mb=%.1f top_pss_mb=%.1f peak_pss_mb=%.1f "
                    "peak_live_views=%d end_pss_mb=%.1f end10_pss_mb=%.1f up_s=%.1f down_s=%.1f step_px=%.0f "
                    "peak_by_type=%s end10_by_type=%s releases=%d longest_release_ms=%.1f\n",
            static_cast<long long>(chat().activeState()->messages().size()), static_cast<long long>(m_seen.size()),
            startMb, topMb, m_peakMb, m_peakViews, endMb, laterMb, (topAt - upAt) / 1000, (downAt - topAt) / 1000,
            step, qPrintable(m_peakByType), qPrintable(byTypeText(laterByType)),
            fromChatScreens<int>("orvane_chat_screens_freed_memory_releases", -1),
            fromChatScreens<double>("orvane_chat_screens_longest_freed_memory_release_ms", -1));
        co_return 0;
    }

    struct Visit {
        double drawnMs = -1; ///< from entering the screen to the first frame with the chart drawn
        bool frozenAtDrawn = false; ///< that frame showed the frozen image
        double liveMs = -1; ///< from entering the screen to the first frame with the live view
        int blankFrames = 0; ///< frames after that one without the chart drawn
    };

    /// Where a chart can be read on screen: the list, without its bottom edge (the disclaimer and
    /// the jump button lie over it) and its right edge (the jump button).
    QRect readableArea()
    {
        const QRect area = windowRect(list());
        return area.adjusted(0, 0, -72, -56);
    }

    /// From where `visualId` is well off screen (its row not built), scrolls towards the older
    /// rows at 24 px a frame, as a reader would, until the chart sits in the middle of the list,
    /// then watches until its view has been live for 600 ms. Times count from the first frame
    /// with any of the chart on screen; "drawn" is read once 80 px of it show.
    QCoro::Task<Visit> visit(int row, const QString& visualId, const QString& shot)
    {
        Visit out;
        for (const int below : { 12, 24, 48 }) {
            QMetaObject::invokeMethod(
                list(), "positionViewAtIndex", Q_ARG(int, std::max(0, row - below)), Q_ARG(int, listViewCenter));
            co_await QCoro::sleepFor(1500ms);
            if (!visualShowing(visualId))
                break;
        }
        if (visualShowing(visualId))
            co_return out;
        QObject context;
        double enteredAt = -1;
        double liveAt = -1;
        bool pending = false;
        QObject::connect(
            &m_window, &QQuickWindow::frameSwapped, &context,
            [&] {
                pending = false;
                QQuickItem* item = visualShowing(visualId);
                if (!item)
                    return;
                const QRect visible = windowRect(item).intersected(readableArea());
                if (visible.height() <= 0)
                    return;
                const double at = now();
                if (enteredAt < 0)
                    enteredAt = at;
                const bool live = hostOf(item)->property("ready").toBool();
                const bool readable = visible.height() >= 80;
                const bool isDrawn = readable && drawn(m_window, visible);
                if (out.drawnMs < 0 && isDrawn) {
                    out.drawnMs = at - enteredAt;
                    QQuickItem* snapshot = findItem(item, u"visual-snapshot"_s);
                    out.frozenAtDrawn = !live && snapshot && snapshot->isVisible();
                }
                if (liveAt < 0 && live) {
                    liveAt = at;
                    out.liveMs = at - enteredAt;
                } else if (liveAt >= 0 && readable && !isDrawn) {
                    ++out.blankFrames;
                }
            },
            Qt::QueuedConnection);
        // Frames come when something changes; a still scene is asked for one now and then so
        // that the screen is read at least every 50 ms.
        QTimer nudge;
        nudge.setInterval(50);
        QObject::connect(&nudge, &QTimer::timeout, &context, [&] {
            if (pending)
                m_window.update();
            pending = true;
        });
        nudge.start();
        bool frozenShot = false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 8000) {
            QQuickItem* item = visualShowing(visualId);
            if (item && !frozenShot && out.frozenAtDrawn) {
                shoot(shot + u"-frozen"_s);
                frozenShot = true;
            }
            if (item && windowRect(item).center().y() >= readableArea().center().y())
                break;
            list()->setProperty("contentY", list()->property("contentY").toDouble() - 24);
            co_await QCoro::sleepFor(16ms);
        }
        const std::function<bool()> settled = [&] { return liveAt >= 0 && now() - liveAt > 600; };
        co_await waitUntil(settled, 15s);
        shoot(shot + u"-live"_s);
        co_return out;
    }

    /// Every page loaded with the view held at the newest message (no chart has been on
    /// screen): the charts' rows, newest first, with their visual ids.
    QCoro::Task<QList<std::pair<int, QString>>> chartRows()
    {
        while (chat().activeState()->olderCursor)
            co_await chat().loadOlderTranscript();
        co_await QCoro::sleepFor(1s);
        QList<std::pair<int, QString>> charts;
        auto* rows = qobject_cast<DisplayRowsModel*>(list()->property("model").value<QObject*>());
        if (!rows)
            co_return charts;
        static const QRegularExpression id(uR"re("visualId":"([^"]+)")re"_s);
        for (int row = 0; row < rows->count(); ++row) {
            const ChatMessagePtr& message = rows->item(row).messagePtr();
            if (message && message->text.contains(u"```visualpackage"_s))
                charts.append({ row, id.match(message->text).captured(1) });
        }
        co_return charts;
    }

    /// The newest chart live on screen for ORVANE_BENCH_HOLD_S seconds, to read the
    /// accessibility tree beside it.
    QCoro::Task<int> hold()
    {
        const QList<std::pair<int, QString>> charts = co_await chartRows();
        if (charts.isEmpty())
            co_return 1;
        co_await visit(charts.first().first, charts.first().second, u"hold"_s);
        std::printf("hold row=%d id=%s\n", charts.first().first, qPrintable(charts.first().second));
        std::fflush(stdout);
        co_await QCoro::sleepFor(std::chrono::seconds(qEnvironmentVariableIntValue("ORVANE_BENCH_HOLD_S")));
        co_return 0;
    }

    QCoro::Task<int> times()
    {
        const QList<std::pair<int, QString>> charts = co_await chartRows();
        std::vector<double> firstDrawn, backDrawn, backLive;
        int blank = 0;
        int frozen = 0;
        for (const auto& [row, visualId] : charts) {
            const Visit first = co_await visit(row, visualId, u"chart-%1-first"_s.arg(row));
            // The frozen image is taken a moment after the chart is ready.
            const std::function<bool()> frameKept = [&] {
                QQuickItem* item = visualShowing(visualId);
                return item && hostOf(item)->property("hasSnapshot").toBool();
            };
            co_await waitUntil(frameKept, 6s);
            const Visit back = co_await visit(row, visualId, u"chart-%1-back"_s.arg(row));
            std::printf("chart row=%d id=%s first_drawn_ms=%.1f first_live_ms=%.1f back_drawn_ms=%.1f back_frozen=%d "
                        "back_live_ms=%.1f back_blank_frames=%d\n",
                row, qPrintable(visualId), first.drawnMs, first.liveMs, back.drawnMs, back.frozenAtDrawn ? 1 : 0,
                back.liveMs, back.blankFrames);
            std::fflush(stdout);
            firstDrawn.push_back(first.drawnMs);
            backDrawn.push_back(back.drawnMs);
            backLive.push_back(back.liveMs);
            blank += back.blankFrames;
            frozen += back.frozenAtDrawn ? 1 : 0;
        }
        std::printf("times charts=%lld first_drawn_median_ms=%.1f back_drawn_median_ms=%.1f back_frozen=%d "
                    "back_live_median_ms=%.1f back_blank_frames=%d\n",
            static_cast<long long>(charts.size()), median(firstDrawn), median(backDrawn), frozen, median(backLive),
            blank);
        co_return charts.isEmpty() ? 1 : 0;
    }

    QQuickWindow& m_window;
    QStringList m_args;
    QElapsedTimer m_clock;
    QSet<QString> m_seen;
    double m_peakMb = 0;
    QString m_peakByType;
    int m_peakViews = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    orvane::host::prepareProcess();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    orvane::host::configureApplication();
    QQuickWindow* window = orvane::host::startApp(engine);
    if (!window)
        return 1;
    Bench bench(*window, app.arguments().mid(1));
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
