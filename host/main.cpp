#include "app_main.h"
#include "platform/platform_channels.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"Orvane"_s);
    QCoreApplication::setApplicationName(u"Orvane"_s);

    orvane::PlatformChannels channels;
    channels.put<orvane::PreferenceStore>(u"shared_preferences"_s, std::make_shared<orvane::SettingsPreferenceStore>());
    channels.put<orvane::SecureStore>(u"secure_storage"_s, std::make_shared<orvane::KeychainSecureStore>());

    QQmlApplicationEngine engine;
    if (!orvane::appMain(engine, channels))
        return 1;
    return app.exec();
}
