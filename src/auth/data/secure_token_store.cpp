/*
 * Keeps one refresh token per server across three places: the keychain holds the token, a
 * preference marker records that it is there, and a hash in memory takes over when the keychain
 * fails. Reads, writes and clears ask for the current server first and derive the entry and marker
 * names from it. A read on the home server first moves over tokens stored the earlier ways.
 * Keychain failures are logged here and not passed on. The tasks touch members after resuming, so
 * the store must outlive them.
 */
#include "auth/data/secure_token_store.h"

#include "core/logging/orvane_logger.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"

#include <QUrl>

namespace orvane {

namespace {
void warnUnavailable(const SecureStoreException& e)
{
    OrvaneLogger::root().warn(QStringLiteral("auth.keychain_unavailable"),
        { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
}
} // namespace

SecureTokenStore::SecureTokenStore(
    SecureStore& secure, PreferenceStore& preferences, ServerProvider server, QString homeServer)
    : m_secure(secure)
    , m_preferences(preferences)
    , m_server(std::move(server))
    , m_homeServer(std::move(homeServer))
{
}

// For a server "s1" this gives "orvane.refresh_token@s1"; an empty server gives the plain key.
QString SecureTokenStore::keyFor(const QString& server)
{
    return server.isEmpty() ? key : key + QLatin1Char('@') + server;
}

QString SecureTokenStore::markerKeyFor(const QString& server)
{
    // Percent-encoded: a "/" would open a group of the settings file.
    return server.isEmpty() ? storedMarkerKey
                            : storedMarkerKey + QLatin1Char('@') + QString::fromLatin1(QUrl::toPercentEncoding(server));
}

QString SecureTokenStore::currentServer() const
{
    return m_server ? m_server() : QString();
}

QCoro::Task<void> SecureTokenStore::adoptEarlierToken(QString server)
{
    // With an empty server, the old and new entries have the same name, so a move would write the
    // token and then delete it again.
    if (!server.isEmpty() && m_preferences.contains(storedMarkerKey)) {
        std::optional<QString> token;
        try {
            token = co_await m_secure.read(key);
        } catch (const SecureStoreException& e) {
            // The keychain is away: the entry stays where it is for a later run.
            warnUnavailable(e);
            co_return;
        }
        m_preferences.remove(storedMarkerKey);
        if (token)
            co_await writeRefreshToken(*token);
        // If the removal fails, the old entry stays behind, but its marker is already gone, so the
        // next adoption does not read it.
        try {
            co_await m_secure.remove(key);
        } catch (const SecureStoreException& e) {
            warnUnavailable(e);
        }
    }
    const QVariant legacy = m_preferences.value(key);
    if (!legacy.isValid())
        co_return;
    // The legacy copy sits in clear text: it leaves the preference store whatever happens.
    const QString token = legacy.toString();
    m_preferences.remove(key);
    co_await writeRefreshToken(token);
}

QCoro::Task<std::optional<QString>> SecureTokenStore::readRefreshToken()
{
    const QString server = currentServer();
    // Adoption has to finish before the marker check below, because a successful move is what sets
    // this server's marker.
    if (server == m_homeServer)
        co_await adoptEarlierToken(server);
    if (m_preferences.contains(markerKeyFor(server))) {
        try {
            const std::optional<QString> token = co_await m_secure.read(keyFor(server));
            if (token)
                co_return token;
        } catch (const SecureStoreException& e) {
            warnUnavailable(e);
        }
    }
    // Reached without a marker, with an empty keychain entry or after a failed read; a token whose
    // write failed earlier in this run is found here.
    if (const auto it = m_volatileTokens.constFind(server); it != m_volatileTokens.cend()) {
        // A copy: the promise moves from what it is handed, which would empty a member.
        const std::optional<QString> token = *it;
        co_return token;
    }
    co_return std::nullopt;
}

QCoro::Task<bool> SecureTokenStore::writeRefreshToken(QString token)
{
    // The server is asked once, before the first suspension, so a switch during the write cannot
    // spread entry, marker and memory copy over two servers.
    const QString server = currentServer();
    bool remembered = true;
    try {
        co_await m_secure.write(keyFor(server), token);
        m_volatileTokens.remove(server);
        m_preferences.setValue(markerKeyFor(server), true);
    } catch (const SecureStoreException& e) {
        remembered = false;
        m_volatileTokens.insert(server, token);
        // Without this, an older token still in the keychain would be read in place of the newer
        // one in memory.
        m_preferences.remove(markerKeyFor(server));
        warnUnavailable(e);
    }
    co_return remembered;
}

QCoro::Task<void> SecureTokenStore::clear()
{
    const QString server = currentServer();
    // Memory and markers go before the keychain is awaited: if the removal then fails, the entry
    // left under this server's name is no longer read.
    m_volatileTokens.remove(server);
    m_preferences.remove(key);
    m_preferences.remove(markerKeyFor(server));
    try {
        co_await m_secure.remove(keyFor(server));
    } catch (const SecureStoreException& e) {
        warnUnavailable(e);
    }
}

} // namespace orvane
