/*
 * Assembles the services one command needs in a private registry and hands them out by type. The
 * constructor puts in the preference and secure stores, either lasting or in memory, and start()
 * registers the features that build on them. Moving an earlier token and asking whether a session
 * is kept need the stores alone, so both can run before start(). The accessors look up features
 * and therefore have to wait until after it.
 */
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

#include <QUrl>

#include <memory>

namespace orvane::cli {

Engine::Engine(const QString& server, bool remembered)
    : m_config(KernelApiConfig::withBase(server))
    , m_remembered(remembered)
{
    if (remembered) {
        // The command line's own settings: what it records never touches the app's session.
        auto preferences = std::make_shared<SettingsPreferenceStore>(SettingsPreferenceStore::Owner::CommandLine);
        m_registry.put<PreferenceStore>(std::move(preferences));
        // One keychain entry per server: a session belongs to the server that issued it.
        m_registry.put<SecureStore>(std::make_shared<KeychainSecureStore>(QStringLiteral("Orvane CLI ") + m_config.baseUrl));
    } else {
        m_registry.put<PreferenceStore>(std::make_shared<MemoryPreferenceStore>());
        m_registry.put<SecureStore>(std::make_shared<MemorySecureStore>());
    }
}

QCoro::Task<void> Engine::adoptEarlierSession()
{
    auto& preferences = m_registry.find<PreferenceStore>();
    // The server is part of the key, so each one is looked at separately. Percent-encoding keeps
    // the URL's separators out of the key: "://" becomes "%3A%2F%2F".
    const QString looked = QStringLiteral("orvane.cli.earlier_session_looked_for@")
        + QString::fromLatin1(QUrl::toPercentEncoding(m_config.baseUrl));
    if (!m_remembered || preferences.contains(looked))
        co_return;
    auto& secure = m_registry.find<SecureStore>();
    std::optional<QString> token;
    try {
        token = co_await secure.read(SecureTokenStore::key);
    } catch (const SecureStoreException&) {
        co_return; // no keychain this time: looked for again on a later run
    }
    // Recorded once the keychain has answered, even if it held no token, so later runs skip the
    // lookup.
    preferences.setValue(looked, true);
    if (!token)
        co_return;
    const QString server = m_config.baseUrl;
    SecureTokenStore store(
        secure, preferences, [server] { return server; }, server);
    // The token is written to its new place before the old entry goes, so it is not removed while
    // it is the sole copy. If the removal fails the old entry simply stays, and the mark set above
    // keeps later runs from adopting it again.
    co_await store.writeRefreshToken(*token);
    try {
        co_await secure.remove(SecureTokenStore::key);
    } catch (const SecureStoreException&) {
    }
}

QCoro::Task<bool> Engine::keepsSession()
{
    if (m_registry.has<SecureTokenStore>()) {
        const std::optional<QString> token = co_await m_registry.find<SecureTokenStore>().readRefreshToken();
        co_return token.has_value();
    }
    // Before start() a token store of its own asks, for this server only.
    const QString server = m_config.baseUrl;
    SecureTokenStore probe(
        m_registry.find<SecureStore>(), m_registry.find<PreferenceStore>(), [server] { return server; }, server);
    const std::optional<QString> token = co_await probe.readRefreshToken();
    co_return token.has_value();
}

void Engine::start()
{
    const LocalizationsProvider texts = [] { return &systemTexts(); };
    // Looks the auth controller up when a refresh is asked for, not here, so it can be built
    // before the controller is registered. It captures this engine, which must outlive whatever
    // holds the refresher; the registry is a member and copying is deleted.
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
