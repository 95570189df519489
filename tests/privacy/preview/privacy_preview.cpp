// Renders one privacy screen into a PNG, for looking at it (not a test):
//   privacy_preview <screen> <light|dark> <en|zh> <width> <height> <out.png>
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "privacy/application/consent_controller.h"
#include "privacy/data/consent_store.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>
#include <QTranslator>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

using namespace orvane;
using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    // Qt WebEngine has to be initialized before the application object is constructed.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name plus six arguments makes seven entries, and `args[6]` is read below. Exit
    // code 2 means too few arguments, 1 means the QML did not load.
    if (args.size() < 7)
        return 2;
    const QString screen = args[1];

    // Declared before the engine, so the registry is destroyed after it.
    ServiceRegistry registry;
    auto& preferences = registry.put<PreferenceStore>(std::make_shared<MemoryPreferenceStore>());
    auto& controller = registry.put(std::make_shared<ConsentController>(ConsentStore::open(preferences)));
    // The screen name picks the stored state. "loading" skips `load()`, so no version is known
    // yet; "consent" and "decline" load without an accepted version; other names load with version
    // 1. The values must be stored before `load()` reads them.
    if (screen != u"loading"_s) {
        if (screen != u"consent"_s && screen != u"decline"_s)
            preferences.setValue(ConsentStore::acceptedVersionKey, 1);
        preferences.setValue(u"orvane.consent.perm.mic"_s, u"granted"_s);
        controller.load();
    }
    setAppRegistry(&registry);

    for (const QString& name : { u"privacy_zh"_s, u"components_zh"_s }) {
        auto* t = new QTranslator(&app);
        if (args[3] == u"zh"_s && t->load(u":/i18n/"_s + name + u".qm"_s))
            QCoreApplication::installTranslator(t);
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.rootContext()->setContextProperty(u"previewScreen"_s, screen);
    engine.rootContext()->setContextProperty(u"previewDark"_s, args[2] == u"dark"_s);
    engine.rootContext()->setContextProperty(u"previewWidth"_s, args[4].toInt());
    engine.rootContext()->setContextProperty(u"previewHeight"_s, args[5].toInt());
    engine.load(QUrl::fromLocalFile(QStringLiteral(ORVANE_PREVIEW_QML)));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    const QString out = args[6];
    // The picture is taken after a fixed wait, not on a signal that the screen is ready: 6000 ms
    // for "policy", 2500 ms otherwise. The timer fires inside `app.exec()`, and quitting there
    // ends the program.
    QTimer::singleShot(screen == u"policy"_s ? 6000 : 2500, &app, [window, out] {
        window->grabWindow().save(out);
        QCoreApplication::quit();
    });
    return app.exec();
}
