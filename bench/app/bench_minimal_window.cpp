// The yardstick for bench_app_start: a minimal Qt Quick Controls window with one label, in a
// program that links nothing but Qt, measured the same way.
#include "first_frame_probe.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

using namespace Qt::StringLiterals;
using namespace orvane::bench;

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    g_appObjectMs = msSinceProcessStart();
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral(
        "import QtQuick\nimport QtQuick.Controls\n"
        "ApplicationWindow { width: 1280; height: 800; visible: true\n"
        "  Label { objectName: \"minimalLabel\"; anchors.centerIn: parent; text: \"Hello\" } }\n"));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    g_loadedMs = msSinceProcessStart();
    if (!window)
        return 1;
    reportOnFirstFrameShowing(window, u"minimal"_s, u"minimalLabel"_s);
    return app.exec();
}
