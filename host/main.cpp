/*
 * Starts the windowed app; prepareProcess() has to run before QGuiApplication exists, and a failed
 * load exits with 1.
 */
#include "host_window.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char* argv[])
{
    orvane::host::prepareProcess();
    QGuiApplication app(argc, argv);
    orvane::host::configureApplication();
    QQmlApplicationEngine engine;
    if (!orvane::host::startApp(engine))
        return 1;
    return app.exec();
}
