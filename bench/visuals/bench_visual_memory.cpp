// Memory and time of interactive chart visuals (not a test). Shows N chart visuals at once in
// one window, waits until every page says ready, and prints the time that took and the
// proportional set size summed over this process and every web engine process it started.
//   bench_visual_memory [N…]        (default 1 3 5)
// Run it under Xvfb; as root with QTWEBENGINE_DISABLE_SANDBOX=1. Engine switches to compare
// (QTWEBENGINE_CHROMIUM_FLAGS): --renderer-process-limit=1, --process-per-site.
#include "process_tree_memory.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdio>

using namespace Qt::StringLiterals;
using orvane::bench::treePssMb;

namespace {

// Builds the QML text for a scrollable column of bar charts. The JSON sits in a single-quoted QML
// string, so its double quotes need no escaping there; an apostrophe added to the JSON would end
// the string early.
QByteArray sceneFor(int count)
{
    QByteArray qml = "import QtQuick\nimport Orvane.Chat.Visuals\nFlickable {\n width: 1000; height: 800\n"
                     " contentHeight: column.height\n Column { id: column; width: 1000; spacing: 8\n";
    for (int i = 0; i < count; ++i) {
        // The index goes into both the id and the last bar, so no two charts are the same: chart 2
        // has id c2 and data 5, 3, 4, 2.
        qml += "  InteractiveVisualInline { width: 1000; source: '{\"kind\":\"echarts_spec\",\"runtimeVersion\":2,"
               "\"visualId\":\"c"
            + QByteArray::number(i)
            + "\",\"title\":\"t\",\"estimatedHeight\":280,\"option\":{\"xAxis\":{\"data\":[\"a\",\"b\",\"c\",\"d\"]},"
              "\"yAxis\":{},\"series\":[{\"type\":\"bar\",\"data\":[5,3,4,"
            + QByteArray::number(i) + "]}]}}' }\n";
    }
    return qml + " }\n}\n";
}

} // namespace

int main(int argc, char** argv)
{
    // The graphics API has to be chosen before the first window exists, and the web engine
    // initialised before the application object is made.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QList<int> counts;
    // An argument that is not a number becomes 0, which gives a scene without charts that counts
    // as ready at once.
    for (int i = 1; i < argc; ++i)
        counts.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (counts.isEmpty())
        counts = { 1, 3, 5 };

    // Read before any QML engine or window exists, as the base to compare the later figures with.
    const auto [idleMb, idleProcesses] = treePssMb();
    std::printf("no visual: pss_mb=%.1f processes=%d\n", idleMb, idleProcesses);
    for (const int count : counts) {
        // Made anew for each count. The engine is declared before the window and the component, so
        // it is destroyed after them.
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        QQuickWindow window;
        window.resize(1000, 800);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        QQmlComponent component(&engine);
        component.setData(sceneFor(count), QUrl(u"qrc:/bench_visuals.qml"_s));
        QElapsedTimer clock;
        // Started after the scene text is handed over, so the time covers creating the items and
        // loading their pages.
        clock.start();
        auto* scene = qobject_cast<QQuickItem*>(component.create());
        if (!scene) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        // This makes the scene visible in the window but does not pass on ownership, hence the
        // explicit delete at the end of the round.
        scene->setParentItem(window.contentItem());
        const QList<QObject*> visuals = scene->findChildren<QObject*>(u"interactive-visual-inline"_s);
        // A visual whose host does not exist yet counts as not ready, so the wait goes on until it
        // appears.
        const auto allReady = [&] {
            for (QObject* visual : visuals) {
                auto* host = visual->property("host").value<QObject*>();
                if (!host || !host->property("ready").toBool())
                    return false;
            }
            return true;
        };
        // Waiting this way keeps events running, without which the pages could not report back.
        // The 20 ms poll limits the precision of the time, and after 60 seconds the round is
        // measured anyway and printed with ready=0.
        while (!allReady() && clock.elapsed() < 60000)
            QTest::qWait(20);
        const bool ready = allReady();
        // Read before the settling pause, so those 2 seconds are not counted.
        const qint64 readyMs = clock.elapsed();
        for (QObject* visual : visuals) {
            auto* host = visual->property("host").value<QObject*>();
            if (host && !host->property("ready").toBool())
                std::fprintf(stderr, "not ready: %s %s\n", qPrintable(host->property("errorReason").toString()),
                    qPrintable(host->property("errorDetails").toString()));
        }
        QTest::qWait(2000); // let the pages settle
        const auto [mb, processes] = treePssMb();
        std::printf("visuals=%d ready=%d ready_ms=%lld pss_mb=%.1f processes=%d\n", count, ready ? 1 : 0,
            static_cast<long long>(readyMs), mb, processes);
        std::fflush(stdout);
        // The scene goes while its window and engine still exist; the wait then gives its web
        // processes time to end before the next count is measured.
        delete scene;
        QTest::qWait(1500);
    }
    return 0;
}
