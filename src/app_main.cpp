/*
 * Starts the client: registers the platform stores, lets the bootstrap build on them, publishes
 * the registry and then loads the root QML view.
 */
#include "app_main.h"

#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "core/startup/client_bootstrap.h"
#include "platform/platform_channels.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"

#include <QQmlApplicationEngine>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace orvane {

bool appMain(QQmlApplicationEngine& engine, PlatformChannels& channels)
{
    // Static, because the pointer published below is used long after this function has returned.
    static ServiceRegistry registry;
    registry.put<PreferenceStore>(channels.take<PreferenceStore>(u"shared_preferences"_s));
    registry.put<SecureStore>(channels.take<SecureStore>(u"secure_storage"_s));
    bootstrapClient(registry);
    // Must come before engine.load: QML singletons such as AdminModel look up their controllers
    // through appRegistry() when they are created.
    setAppRegistry(&registry);

    engine.addImportPath(u"qrc:/"_s);
    engine.load(QUrl(u"qrc:/Orvane/App/OrvaneApp.qml"_s));
    // QQmlApplicationEngine::load returns nothing; a view that failed to load shows as a missing
    // root object.
    return !engine.rootObjects().isEmpty();
}

} // namespace orvane
