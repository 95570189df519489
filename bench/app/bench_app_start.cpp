// One cold start, measured from inside the process: the time from process creation (the
// kernel's start time) to the first frame that shows the target, and the resident memory then.
//   bench_app_start app      — the host's start-up (facilities, app start-up, window, menu);
//                               the target is the sign-in page.
//   bench_app_start minimal  — a minimal Qt Quick Controls window with one label.
// Prints one line: "<mode> first_frame_ms=<ms> rss_mb=<MB> webengine_started=<0|1>".
// bench/app/run_cold_start.sh runs both modes alternately and reports medians.
#include "host_window.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Milestones of the same run: the application object exists; the root view is loaded.
double g_appObjectMs = 0;
double g_loadedMs = 0;

/// Milliseconds since this process was created, from /proc (so dynamic loading counts).
double msSinceProcessStart()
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

double rssMb()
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

/// Whether a browser engine process was started: QtWebEngineProcess children of this process.
bool webEngineStarted()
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

bool shows(QQuickItem* item, const QString& name)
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

void reportOnFirstFrameShowing(QQuickWindow* window, const QString& mode, const QString& target)
{
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, mode, target] {
        static bool done = false;
        if (done || !shows(window->contentItem(), target))
            return;
        done = true;
        const double ms = msSinceProcessStart();
        const double rss = rssMb();
        printf("%s first_frame_ms=%.1f rss_mb=%.1f webengine_started=%d app_object_ms=%.1f loaded_ms=%.1f\n",
            qPrintable(mode), ms, rss, webEngineStarted() ? 1 : 0, g_appObjectMs, g_loadedMs);
        fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"app"_s;
    if (mode == u"app"_s)
        orvane::host::prepareProcess();
    QGuiApplication app(argc, argv);
    g_appObjectMs = msSinceProcessStart();
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    if (mode == u"app"_s) {
        orvane::host::configureApplication();
        window = orvane::host::startApp(engine);
        g_loadedMs = msSinceProcessStart();
        if (window)
            reportOnFirstFrameShowing(window, mode, u"loginPage"_s);
    } else {
        engine.loadData(QByteArrayLiteral(
            "import QtQuick\nimport QtQuick.Controls\n"
            "ApplicationWindow { width: 1280; height: 800; visible: true\n"
            "  Label { objectName: \"minimalLabel\"; anchors.centerIn: parent; text: \"Hello\" } }\n"));
        window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        g_loadedMs = msSinceProcessStart();
        if (window)
            reportOnFirstFrameShowing(window, mode, u"minimalLabel"_s);
    }
    if (!window)
        return 1;
    QTimer::singleShot(30000, &app, [] {
        fprintf(stderr, "bench_app_start: target never shown\n");
        QCoreApplication::exit(2);
    });
    return app.exec();
}
