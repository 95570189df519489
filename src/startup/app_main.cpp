#include "startup/app_main.h"

#include "account/account_bindings.h"
#include "admin/admin_bindings.h"
#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"
#include "chat/data/draft_store.h"
#include "core/components/web_view_support.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "l10n/app_localizations.h"
#include "platform/desktop/window_lifecycle.h"
#include "platform/platform_channels.h"
#include "platform/platform_facilities.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "privacy/data/consent_store.h"
#include "privacy/privacy_bindings.h"
#include "root_surface/root_models.h"
#include "sessions/application/sessions_controller.h"
#include "shell/application/locale_controller.h"
#include "updates/updates_bindings.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

PlatformChannels* g_channels = nullptr;

/// The composer drafts, keyed by the server and the signed-in account. Signing out forgets the
/// drafts of the account that signed out.
void registerDrafts(ServiceRegistry& registry, const QString& file)
{
    auto drafts = std::make_shared<DraftStore>(file);
    registry.put(drafts);
    auto& auth = registry.find<AuthController>();
    const QString server = registry.find<KernelApiConfig>().baseUrl;
    registry.put(std::make_shared<DraftScope>(DraftScope {
        [server] { return server; },
        [&auth] {
            const auto identity = currentIdentity(auth.state.get());
            return identity ? identity->id : QString();
        },
    }));
    // A deleted conversation's draft goes with it.
    QObject::connect(&registry.find<SessionsController>(), &SessionsController::sessionDeleted, drafts.get(),
        [drafts = drafts.get(), server, &auth](const QString& sessionId) {
            if (const auto identity = currentIdentity(auth.state.get()))
                drafts->remove(server, identity->id, sessionId);
        });
    auto lastAccount = std::make_shared<QString>();
    QObject::connect(&auth.state, &ObservableBase::changed, drafts.get(), [&auth, drafts = drafts.get(), server, lastAccount] {
        const AuthState& state = auth.state.get();
        if (const auto identity = currentIdentity(state)) {
            *lastAccount = identity->id;
            return;
        }
        if (std::holds_alternative<SignedOut>(state) && !lastAccount->isEmpty()) {
            drafts->clearAccount(server, *lastAccount);
            lastAccount->clear();
        }
    });
}

/// The web engine is not started here (most runs never show a web page); what has to be in place
/// before it starts, the visual runtime's URL scheme, is handed to the first web view's check
/// (which loads the chat screens for it).
void initWindowsWebViewEnvironment()
{
    WebViewSupport::setBeforeFirstWebView([] { ChatScreens::prepareWebViews(); });
}

} // namespace

QString bootstrapApp(ServiceRegistry& registry, std::optional<QString> lockedServerUrl, std::optional<QString> draftsFile)
{
    // Controllers get the texts of the language in effect, English until one is known.
    LocalizationsProvider texts = [&registry]() -> const AppLocalizations* {
        if (!registry.has<LocaleController>())
            return nullptr;
        return interfaceIsChinese(&registry.find<LocaleController>()) ? &AppLocalizations::chinese()
                                                                      : &AppLocalizations::english();
    };
    BootstrapHooks hooks;
    hooks.lockedServerUrl = std::move(lockedServerUrl);
    hooks.first = [](ServiceRegistry& r) {
        PrivacyBindings::registerIn(r, ConsentStore::open(r.find<PreferenceStore>()));
    };
    // Account and administration controllers are created when a screen first asks; updates
    // come before the theme and language controllers; the composer drafts follow the
    // conversations.
    const QString drafts = draftsFile.value_or(DraftStore::defaultFilePath());
    hooks.beforeShell = [drafts, texts](ServiceRegistry& r) {
        AccountBindings::registerIn(r, texts);
        AdminBindings::registerIn(r, texts);
        UpdatesBindings::registerIn(r);
        registerDrafts(r, drafts);
    };
    return bootstrapClient(registry, texts, hooks);
}

bool appMain(QQmlApplicationEngine& engine, PlatformChannels& channels, std::optional<QString> lockedServerUrl)
{
    g_channels = &channels;
    initWindowsWebViewEnvironment();

    static ServiceRegistry registry;
    registry.put<PreferenceStore>(channels.take<PreferenceStore>(QString::fromUtf16(facility::preferences)));
    registry.put<SecureStore>(channels.take<SecureStore>(QString::fromUtf16(facility::secureStorage)));
    bootstrapApp(registry, std::move(lockedServerUrl));
    // Screens open links through the host's launcher (answers' links, policy pages).
    registry.put<UrlLauncher>(channels.take<UrlLauncher>(QString::fromUtf16(facility::urlLauncher)));
    // The WeChat screen saves and shares its QR code through them.
    registry.put<PhotoSaver>(channels.take<PhotoSaver>(QString::fromUtf16(facility::photoSaver)));
    registry.put<ShareSheet>(channels.take<ShareSheet>(QString::fromUtf16(facility::share)));
    setAppRegistry(&registry);

    // Every control takes its look from the theme kit, which builds on the Basic style; the
    // platform's default style would only be loaded beside it.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        QQuickStyle::setStyle(u"Basic"_s);
    engine.addImportPath(u"qrc:/"_s);
    engine.load(QUrl(u"qrc:/Orvane/App/OrvaneApp.qml"_s));
    if (engine.rootObjects().isEmpty())
        return false;

    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    auto* lifecycle = new WindowLifecycle(window, &engine);
    followDesktopLifecycle(*lifecycle, registry.find<LifecycleReconnector>());
    // The system bus is asked once the first frame is up, not on the way to it.
    if (window) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, lifecycle, [lifecycle] { lifecycle->watchSystemSleep(); },
            Qt::SingleShotConnection);
    }
    return true;
}

void followDesktopLifecycle(WindowLifecycle& source, LifecycleReconnector& reconnector)
{
    QObject::connect(&source, &WindowLifecycle::stateChanged, &reconnector, [&reconnector](WindowLifecycleState state) {
        switch (state) {
        case WindowLifecycleState::Hidden:
            reconnector.onLifecycle(LifecycleReconnector::Lifecycle::Hidden);
            return;
        case WindowLifecycleState::Paused:
            reconnector.onLifecycle(LifecycleReconnector::Lifecycle::Paused);
            return;
        case WindowLifecycleState::Resumed:
            reconnector.onLifecycle(LifecycleReconnector::Lifecycle::Resumed);
            return;
        }
    });
}

PlatformChannels& appChannels()
{
    Q_ASSERT(g_channels);
    return *g_channels;
}

} // namespace orvane
