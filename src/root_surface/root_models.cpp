/*
 * Gives the root QML view its models for appearance, workspace gate, notices, chat screens and
 * signed-in work. They find their controllers in the app registry, turn the controllers' change
 * signals into their own, and keep little state besides. The chat screens' library is loaded on
 * demand through ChatScreens, whose loaded() signal makes AppearanceModel install its catalogues
 * again, as the library brings new ones. Setters write to the controllers, and the matching QML
 * signals come back from those controllers.
 */
#include "root_models.h"

#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"
#include "core/logging/orvane_logger.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "onboarding/application/onboarding_controller.h"
#include "onboarding/data/workspace_store.h"
#include "platform/module_library.h"
#include "sessions/application/sessions_controller.h"
#include "shell/application/locale_controller.h"
#include "shell/application/theme_controller.h"
#include "signed_in_sync.h"
#include "transport/live_transport.h"
#include "transport/tenant_event_dispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace orvane {

// Both controllers are held by reference and must outlive the model.
AppearanceModel::AppearanceModel(ThemeController& theme, LocaleController& locale, QQmlEngine* engine, QObject* parent)
    : QObject(parent)
    , m_theme(theme)
    , m_locale(locale)
    , m_engine(engine)
{
    connect(&theme.mode, &ObservableBase::changed, this, &AppearanceModel::themeChanged);
    connect(&locale.locale, &ObservableBase::changed, this, [this] {
        // The catalogues and default locale change before the signal goes out, so bindings that
        // react to it already see the new language.
        applyLanguage();
        Q_EMIT languageChanged();
    });
    // The chat screens bring catalogues of their own when they are loaded.
    connect(&ChatScreens::instance(), &ChatScreens::loaded, this, [this] {
        // English uses no catalogue, so there is nothing to add when it is in effect.
        if (m_installedChinese)
            installCatalogues();
    });
    // The signal covers later changes only; this applies the language already chosen. With English
    // the flag already matches, and only the default locale is set.
    applyLanguage();
}

AppearanceModel::~AppearanceModel()
{
    for (auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

AppearanceModel* AppearanceModel::create(QQmlEngine* engine, QJSEngine*)
{
    ServiceRegistry& registry = appRegistry();
    return new AppearanceModel(registry.find<ThemeController>(), registry.find<LocaleController>(), engine);
}

QString AppearanceModel::themeMode() const
{
    return ThemeController::name(m_theme.mode.get());
}

void AppearanceModel::setThemeMode(const QString& mode)
{
    m_theme.set(ThemeController::parse(mode));
}

// Lightness runs from 0 to 255, split at 128: in system mode a #202020 window (32) counts as dark
// and #f0f0f0 (240) as light.
bool AppearanceModel::dark() const
{
    switch (m_theme.mode.get()) {
    case AppThemeMode::Light:
        return false;
    case AppThemeMode::Dark:
        return true;
    case AppThemeMode::System:
        break;
    }
    // Qt 6.4 has no colour-scheme hint: a dark system palette has a dark window colour.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QString AppearanceModel::language() const
{
    return LocaleController::name(m_locale.locale.get());
}

void AppearanceModel::setLanguage(const QString& language)
{
    m_locale.set(LocaleController::parse(language));
}

bool AppearanceModel::chinese() const
{
    return interfaceIsChinese(&m_locale);
}

void AppearanceModel::applyLanguage()
{
    const bool wantChinese = chinese();
    // Set on every call, even when the catalogues can stay, for example after a change of setting
    // that leaves chinese() the same.
    QLocale::setDefault(wantChinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English, QLocale::UnitedStates));
    if (wantChinese == m_installedChinese)
        return;
    m_installedChinese = wantChinese;
    installCatalogues();
}

// Rebuilds the whole set, so it can run again after the chat library loads without installing a
// catalogue twice. Qt searches the newest translator first, so for a text found in two files the
// later file name wins.
void AppearanceModel::installCatalogues()
{
    for (auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_translators.clear();
    if (m_installedChinese) {
        // Every module ships its Chinese catalogue under :/i18n.
        const QStringList files = QDir(u":/i18n"_s).entryList({ u"*_zh.qm"_s }, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            auto translator = std::make_unique<QTranslator>();
            // A file that fails to load or install is dropped, and the others still apply.
            if (translator->load(u":/i18n/"_s + file) && QCoreApplication::installTranslator(translator.get()))
                m_translators.push_back(std::move(translator));
        }
    }
    // Texts bound before this model existed are evaluated again once the engine is free.
    if (m_engine) {
        // The engine may be destroyed before the timer fires, hence the guarded pointer.
        QPointer<QQmlEngine> engine(m_engine);
        QTimer::singleShot(0, engine, [engine] {
            if (engine)
                engine->retranslate();
        });
    }
}

WorkspaceGateModel::WorkspaceGateModel(QObject* parent)
    : QObject(parent)
{
    auto& onboarding = appRegistry().find<OnboardingController>();
    connect(&onboarding.state, &ObservableBase::changed, this, [this, &onboarding] {
        // Only these two states trigger another read; the others leave the surface as it is.
        const OnboardingState state = onboarding.state.get();
        if (state == OnboardingState::Connected || state == OnboardingState::Awaiting)
            readActiveId();
    });
    // Read in a later turn, like a store that answers asynchronously; the gate boots meanwhile.
    QTimer::singleShot(0, this, &WorkspaceGateModel::readActiveId);
}

void WorkspaceGateModel::readActiveId()
{
    const bool hasActive = appRegistry().find<WorkspaceStore>().getActiveId().has_value();
    // The first read always signals, because even "none stored" moves the surface from "booting"
    // to "onboarding". Later reads signal only when presence changes; going from one stored id to
    // another does not.
    if (m_read && hasActive == m_hasActive)
        return;
    m_read = true;
    m_hasActive = hasActive;
    Q_EMIT surfaceChanged();
}

QString WorkspaceGateModel::surface() const
{
    if (!m_read)
        return u"booting"_s;
    return m_hasActive ? u"workspace"_s : u"onboarding"_s;
}

SignedInGateSync::SignedInGateSync(QObject* parent)
    : QObject(parent)
{
    ServiceRegistry& registry = appRegistry();
    // Creating the sync acts at once on the current sign-in state, so this may already open the
    // connection.
    m_sync = std::make_unique<SignedInSync>(registry.find<AuthController>(), registry.find<LiveTransport>(),
        registry.find<TenantEventDispatcher>(), registry.find<SessionsController>(), registry.find<ChatController>());
}

// Defined here, where SignedInSync is a complete type, as the unique_ptr in the header needs to
// delete it.
SignedInGateSync::~SignedInGateSync() = default;

AppNoticesModel::AppNoticesModel(QObject* parent)
    : QObject(parent)
{
    ServiceRegistry& registry = appRegistry();
    // Checked once, at construction: without a chat controller at that moment this object stays
    // silent.
    if (registry.has<ChatController>())
        connect(&registry.find<ChatController>(), &ChatController::noticeRequested, this,
            &AppNoticesModel::noticeRequested);
}

AppNoticesModel* AppNoticesModel::create(QQmlEngine*, QJSEngine*) { return new AppNoticesModel; }

ChatScreens& ChatScreens::instance()
{
    // Never deleted, so the reference stays valid through the end of the process.
    static ChatScreens* screens = new ChatScreens;
    return *screens;
}

ChatScreens* ChatScreens::create(QQmlEngine*, QJSEngine*)
{
    ChatScreens* screens = &instance();
    // Shared by every engine of the process: none of them owns it.
    QJSEngine::setObjectOwnership(screens, QJSEngine::CppOwnership);
    return screens;
}

ChatScreens::Function ChatScreens::resolve(const char* symbol)
{
#if defined(ORVANE_CHAT_SCREENS_LIBRARY)
    const QString buildCopy = QStringLiteral(ORVANE_CHAT_SCREENS_LIBRARY);
#else
    const QString buildCopy;
#endif
    // The cast is unchecked: each symbol asked for must be a function that takes nothing and
    // returns bool.
    return reinterpret_cast<Function>(resolveAppModule(u"orvane_chat_screens"_s, symbol, buildCopy));
}

bool ChatScreens::load()
{
    if (m_loaded)
        return true;
    // A program that links the modules itself (a Quick test of the screens) has them already.
    if (QFile::exists(u":/Orvane/Chat/qmldir"_s)) {
        // This path emits no loaded() and leaves m_prepareWebViews null, so prepareWebViews() then
        // calls nothing.
        m_loaded = true;
        return true;
    }
    const Function loadedCheck = resolve("orvane_chat_screens_loaded");
    // An unresolved symbol gives null and counts as not loaded. The failure is not remembered, so
    // the next call tries again.
    m_loaded = loadedCheck && loadedCheck();
    if (!m_loaded) {
        OrvaneLogger::root().warn(u"chat.screens_library_missing"_s);
        return false;
    }
    // Resolved before the signal, so its receivers find the object fully set up. It may be null,
    // which prepareWebViews() checks.
    m_prepareWebViews = resolve("orvane_chat_screens_prepare_web_views");
    Q_EMIT loaded();
    return true;
}

bool ChatScreens::prefetchConversation(const QString& sessionId)
{
    ServiceRegistry& registry = appRegistry();
    if (sessionId.isEmpty() || !registry.has<ChatController>())
        return false;
    ChatController& chat = registry.find<ChatController>();
    SessionState* existing = chat.stateOf(sessionId);
    if (existing && existing->isStreaming())
        return false; // shown live, nothing to load
    // This object lives as long as the process, so connecting on each call would announce one
    // answer several times. Connecting before the request also catches an answer that comes at
    // once.
    if (!m_prefetchConnected) {
        connect(&chat, &ChatController::prefetchFinished, this, &ChatScreens::conversationPrefetched);
        m_prefetchConnected = true;
    }
    // Runs on by itself; the page's resume takes its answer.
    chat.prefetchSession(sessionId);
    return true;
}

void ChatScreens::prepareWebViews()
{
    ChatScreens& screens = instance();
    if (screens.load() && screens.m_prepareWebViews)
        screens.m_prepareWebViews();
}

} // namespace orvane
