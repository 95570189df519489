// Renders the composer in its states (idle, streaming, editing, with an attachment, with the
// slash menu open) into one PNG, for looking at it (not a test):
//   composer_preview <light|dark> <en|zh> <out.png>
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

using namespace orvane;
using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name is the first argument, so the three real ones make four. Exit code 2 means
    // wrong usage, 1 that the QML did not load.
    if (args.size() < 4)
        return 2;

    ServiceRegistry registry;
    // Preferences live in memory only, so a preview neither reads nor changes the user's saved
    // settings.
    auto& preferences = registry.put<PreferenceStore>(std::make_shared<MemoryPreferenceStore>());
    registry.put(std::make_shared<ConsentController>(ConsentStore::open(preferences)));
    // Set before the QML loads, so the services are there when it asks. The registry is declared
    // before the engine and so is destroyed after it.
    setAppRegistry(&registry);

    const bool chinese = args[2] == u"zh"_s;
    auto* translator = new QTranslator(&app);
    // Installed before loading, so texts are translated from the start. If the file does not load,
    // the source texts remain.
    if (chinese && translator->load(u":/i18n/composer_zh.qm"_s))
        QCoreApplication::installTranslator(translator);

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.rootContext()->setContextProperty(u"previewDark"_s, args[1] == u"dark"_s);
    engine.rootContext()->setContextProperty(u"previewChinese"_s, chinese);
    engine.load(QUrl::fromLocalFile(QStringLiteral(ORVANE_PREVIEW_QML)));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    const QString out = args[3];
    // Two seconds let the window lay out and paint before it is grabbed; quitting then ends
    // exec().
    QTimer::singleShot(2000, &app, [window, out] {
        window->grabWindow().save(out);
        QCoreApplication::quit();
    });
    return app.exec();
}
