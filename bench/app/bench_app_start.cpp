// One cold start of the app, measured from inside the process: the host's start-up
// (facilities, app start-up, window, menu) to the first frame of the sign-in page.
// bench_minimal_window measures a minimal Qt Quick window the same way; run_cold_start.sh
// runs both alternately and reports medians.
#include "first_frame_probe.h"
#include "host_window.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

using namespace Qt::StringLiterals;
using namespace orvane::bench;

int main(int argc, char* argv[])
{
    orvane::host::prepareProcess();
    QGuiApplication app(argc, argv);
    g_appObjectMs = msSinceProcessStart();
    QQmlApplicationEngine engine;
    orvane::host::configureApplication();
    QQuickWindow* window = orvane::host::startApp(engine);
    g_loadedMs = msSinceProcessStart();
    if (!window)
        return 1;
    reportOnFirstFrameShowing(window, u"app"_s, u"loginPage"_s);
    return app.exec();
}
