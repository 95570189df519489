// What both cold-start programs measure, from inside the process: the time from process
// creation (the kernel's start time) to the first frame that shows a target item, and the
// resident memory then. Prints one line:
//   "<mode> first_frame_ms=<ms> rss_mb=<MB> webengine_started=<0|1> app_object_ms=<ms> loaded_ms=<ms>
//    pss_mb=<MB> private_mb=<MB>"
// Switches (environment) for a closer look, none of them on in run_cold_start.sh:
//   ORVANE_BENCH_FRAMES=1      every frame before the measured one (time, memory)
//   ORVANE_BENCH_ITEMS=1       items in the window, and the hidden ones by type
//   ORVANE_BENCH_ITEMS=tree    also the shown items that draw something, with what they draw
//   ORVANE_BENCH_MALLOC=1      malloc's figures and the process's threads
//   ORVANE_BENCH_SMAPS=<file>  the memory map at the measured frame
//   ORVANE_BENCH_GRAB=<png>    what the window shows
//   ORVANE_BENCH_EXIT=1        end at the measured frame (a heap profiler's "leaks" are then
//                              what is alive at that frame)
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

namespace orvane::bench {

using namespace Qt::StringLiterals;

// Milestones of the same run: the application object exists; the root view is loaded.
inline double g_appObjectMs = 0;
inline double g_loadedMs = 0;

/// Milliseconds since this process was created, from /proc (so dynamic loading counts).
inline double msSinceProcessStart()
{
    QFile stat(u"/proc/self/stat"_s);
    QFile uptime(u"/proc/uptime"_s);
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray statText = stat.readAll();
    // Fields after the command name (which may hold spaces) start after the last ')'.
    const QList<QByteArray> fields = statText.mid(statText.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 overall: starttime
    const double uptimeSeconds = uptime.readAll().split(' ').value(0).toDouble();
    const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    return (uptimeSeconds - startTicks / ticksPerSecond) * 1000.0;
}

inline double rssMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

/// Proportional (shared pages split among the processes mapping them) and private resident
/// memory, MB, from /proc/self/smaps_rollup.
inline std::pair<double, double> pssAndPrivateMb()
{
    QFile rollup(u"/proc/self/smaps_rollup"_s);
    if (!rollup.open(QIODevice::ReadOnly))
        return { -1, -1 };
    double pss = 0;
    double priv = 0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const double kb = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
        if (line.startsWith("Pss:"))
            pss = kb;
        else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            priv += kb;
    }
    return { pss / 1024.0, priv / 1024.0 };
}

/// Whether a browser engine process was started: QtWebEngineProcess children of this process.
inline bool webEngineStarted()
{
    const QString self = QString::number(getpid());
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        QFile stat(u"/proc/"_s + pid + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (QString::fromLatin1(fields.value(1)) == self && text.contains("QtWebEngine"))
            return true;
    }
    return false;
}

inline bool shows(QQuickItem* item, const QString& name)
{
    if (!item || !item->isVisible())
        return false;
    if (item->objectName() == name)
        return true;
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        if (shows(child, name))
            return true;
    }
    return false;
}

/// Counts the items under `item`, and how many of them are not visible ("<type> <count>" per
/// type of the hidden ones, largest first), for ORVANE_BENCH_ITEMS.
inline void countItems(QQuickItem* item, int& all, QHash<QString, int>& hidden, bool parentHidden = false)
{
    ++all;
    const bool isHidden = parentHidden || !item->isVisible();
    if (isHidden)
        ++hidden[QString::fromLatin1(item->metaObject()->className())];
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        countItems(child, all, hidden, isHidden);
}

/// The shown items that draw (have contents), indented by depth, for ORVANE_BENCH_ITEMS=tree.
inline void printDrawingItems(QQuickItem* item, int depth = 0)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (item->flags() & QQuickItem::ItemHasContents) {
        QString line = QString::fromLatin1(item->metaObject()->className());
        if (!item->objectName().isEmpty())
            line += u" #"_s + item->objectName();
        const QPointF at = item->mapToScene(QPointF(0, 0));
        line += u" %1x%2 at %3,%4"_s.arg(item->width()).arg(item->height()).arg(at.x()).arg(at.y());
        for (const char* name : { "text", "radius", "color", "antialiasing", "source" }) {
            const QVariant value = item->property(name);
            if (value.isValid())
                line += u" %1=%2"_s.arg(QLatin1String(name), value.toString().left(40));
        }
        if (item->opacity() < 1)
            line += u" opacity=%1"_s.arg(item->opacity());
        fprintf(stderr, "%*s%s\n", depth * 2, "", qPrintable(line));
    }
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        printDrawingItems(child, depth + 1);
}

inline void reportOnFirstFrameShowing(QQuickWindow* window, const QString& mode, const QString& target)
{
    // The measured frame is the first whose scene holds the target shown. Whether it is shown is
    // read while the scene is synchronised for a frame (the GUI thread waits meanwhile); the
    // time and memory are taken when that frame has been swapped. (Checking on the GUI thread
    // when a swap is reported can pick a frame rendered before the target was in the scene.)
    struct Progress {
        std::atomic<bool> armed { false };
        std::atomic<bool> done { false };
    };
    auto progress = std::make_shared<Progress>();
    // A run whose target never shows ends with status 2 instead of waiting for ever.
    QTimer::singleShot(30000, window, [mode] {
        fprintf(stderr, "%s: target never shown\n", qPrintable(mode));
        QCoreApplication::exit(2);
    });
    QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [window, target, progress] {
            if (!progress->armed && shows(window->contentItem(), target))
                progress->armed = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, mode, progress] {
            if (progress->done)
                return;
            // ORVANE_BENCH_FRAMES=1 lists every frame up to the measured one.
            if (qEnvironmentVariableIsSet("ORVANE_BENCH_FRAMES")) {
                fprintf(stderr, "frame at %.0f ms, rss %.1f MB, target in the scene %d\n", msSinceProcessStart(),
                    rssMb(), progress->armed ? 1 : 0);
            }
            if (!progress->armed)
                return;
            progress->done = true;
            const double ms = msSinceProcessStart();
            const double rss = rssMb();
            const auto [pss, priv] = pssAndPrivateMb();
            QMetaObject::invokeMethod(
                window,
                [window, mode, ms, rss, pss, priv] {
                    printf("%s first_frame_ms=%.1f rss_mb=%.1f webengine_started=%d app_object_ms=%.1f "
                           "loaded_ms=%.1f pss_mb=%.1f private_mb=%.1f\n",
                        qPrintable(mode), ms, rss, webEngineStarted() ? 1 : 0, g_appObjectMs, g_loadedMs, pss,
                        priv);
                    fflush(stdout);
                    if (qEnvironmentVariableIsSet("ORVANE_BENCH_ITEMS")) {
                        int all = 0;
                        QHash<QString, int> hidden;
                        countItems(window->contentItem(), all, hidden);
                        int hiddenCount = 0;
                        QList<std::pair<int, QString>> byType;
                        for (auto it = hidden.cbegin(); it != hidden.cend(); ++it) {
                            hiddenCount += it.value();
                            byType.append({ it.value(), it.key() });
                        }
                        std::sort(byType.rbegin(), byType.rend());
                        fprintf(stderr, "items: %d, hidden %d:", all, hiddenCount);
                        for (qsizetype i = 0; i < std::min<qsizetype>(byType.size(), 15); ++i)
                            fprintf(stderr, " %s %d", qPrintable(byType[i].second), byType[i].first);
                        fprintf(stderr, "\n");
                        if (qgetenv("ORVANE_BENCH_ITEMS") == "tree")
                            printDrawingItems(window->contentItem());
                    }
#if defined(__GLIBC__)
                    if (qEnvironmentVariableIsSet("ORVANE_BENCH_MALLOC")) {
                        const struct mallinfo2 m = mallinfo2();
                        fprintf(stderr, "malloc: heap %.1f MB (in use %.1f, free %.1f), mmapped %.1f MB\n",
                            double(m.arena) / 1048576, double(m.uordblks) / 1048576, double(m.fordblks) / 1048576,
                            double(m.hblkhd) / 1048576);
                        fprintf(stderr, "threads:");
                        const QStringList tasks = QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
                        for (const QString& task : tasks) {
                            QFile comm(u"/proc/self/task/"_s + task + u"/comm"_s);
                            if (comm.open(QIODevice::ReadOnly))
                                fprintf(stderr, " [%s]", comm.readAll().trimmed().constData());
                        }
                        fprintf(stderr, "\n");
                    }
#endif
                    // ORVANE_BENCH_SMAPS=<file> keeps the memory map of that moment for a closer look.
                    if (const QString path = qEnvironmentVariable("ORVANE_BENCH_SMAPS"); !path.isEmpty()) {
                        QFile in(u"/proc/self/smaps"_s);
                        QFile out(path);
                        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                            out.write(in.readAll());
                    }
                    // ORVANE_BENCH_GRAB=<file.png> saves what the window shows (after the figures above).
                    if (const QString path = qEnvironmentVariable("ORVANE_BENCH_GRAB"); !path.isEmpty())
                        window->grabWindow().save(path);
                    // ORVANE_BENCH_EXIT=1 ends the process right here, so a heap profiler sees as "leaked"
                    // exactly what is alive at the first frame.
                    if (qEnvironmentVariableIsSet("ORVANE_BENCH_EXIT"))
                        _exit(0);
                    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

} // namespace orvane::bench
