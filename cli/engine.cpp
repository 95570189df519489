#include "engine.h"
#include "texts.h"

#include "auth/auth_bindings.h"
#include "auth/data/secure_token_store.h"
#include "chat/chat_bindings.h"
#include "l10n/app_localizations.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "realtime/realtime_bindings.h"
#include "sessions/sessions_bindings.h"
#include "transport/transport_bindings.h"

#include <memory>

namespace orvane::cli {

Engine::Engine(const QString& server, bool remembered)
    : m_config(KernelApiConfig::withBase(server))
{
    if (remembered) {
        m_registry.put<PreferenceStore>(std::make_shared<SettingsPreferenceStore>());
        // One keychain entry per server: a session belongs to the server that issued it.
        m_registry.put<SecureStore>(std::make_shared<KeychainSecureStore>(QStringLiteral("Orvane CLI ") + m_config.baseUrl));
    } else {
        m_registry.put<PreferenceStore>(std::make_shared<MemoryPreferenceStore>());
        m_registry.put<SecureStore>(std::make_shared<MemorySecureStore>());
    }
}

QCoro::Task<bool> Engine::keepsSession()
{
    if (m_registry.has<SecureTokenStore>()) {
        const std::optional<QString> token = co_await m_registry.find<SecureTokenStore>().readRefreshToken();
        co_return token.has_value();
    }
    auto& preferences = m_registry.find<PreferenceStore>();
    // A copy left in the preferences by an earlier installation counts; the restore moves it.
    if (preferences.value(SecureTokenStore::key).isValid())
        co_return true;
    // Without that copy a token store only reads, so one of its own asks the keychain here.
    SecureTokenStore probe(m_registry.find<SecureStore>(), preferences);
    const std::optional<QString> token = co_await probe.readRefreshToken();
    co_return token.has_value();
}

void Engine::start()
{
    const LocalizationsProvider texts = [] { return &systemTexts(); };
    const TokenRefresher refresher = [this] { return auth().refreshAccessToken(); };
    AuthBindings::registerIn(m_registry, m_config, texts);
    TransportBindings::registerIn(m_registry, m_config, refresher);
    SessionsBindings::registerIn(m_registry, texts);
    RealtimeBindings::registerMcpStatus(m_registry);
    // Input goes out in the language the client speaks to this user.
    ChatBindings::registerIn(
        m_registry, refresher, [] { return std::optional<QString>(systemTexts().languageCode()); }, texts);
}

AuthController& Engine::auth()
{
    return m_registry.find<AuthController>();
}

LiveTransport& Engine::transport()
{
    return m_registry.find<LiveTransport>();
}

SessionsController& Engine::sessions()
{
    return m_registry.find<SessionsController>();
}

ChatController& Engine::chat()
{
    return m_registry.find<ChatController>();
}

} // namespace orvane::cli
