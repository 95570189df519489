#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

class PreferenceStore;
class SecureStore;

/// Keeps the refresh token between runs, in the system keychain only, one entry per server: a
/// token is only ever handed back for the server that issued it. Entries written before tokens
/// were tied to a server, and a copy earlier installations kept in the preference store, belong
/// to the home server (the one the run starts with) and move to its entry on its first read.
/// Without a usable keychain the token is kept in memory for this run and not remembered.
/// The keychain is asked only when the preferences record that a token was put there: a
/// start with nothing stored (a first run, after signing out) leaves it alone, so it costs no
/// session-bus round trip and raises no keyring unlock prompt.
class SecureTokenStore {
public:
    /// The entry of a store without servers, and where tokens were kept before.
    static inline const QString key = QStringLiteral("orvane.refresh_token");
    /// Present while the keychain holds a token written under `key`.
    static inline const QString storedMarkerKey = QStringLiteral("orvane.refresh_token_in_keychain");
    /// The server requests go to now.
    using ServerProvider = std::function<QString()>;

    /// Without a server provider every token shares `key` (tests, one-server tools).
    SecureTokenStore(SecureStore& secure, PreferenceStore& preferences, ServerProvider server = {},
        QString homeServer = {});

    /// The keychain entry and the preference marker of a server's token.
    [[nodiscard]] static QString keyFor(const QString& server);
    [[nodiscard]] static QString markerKeyFor(const QString& server);

    /// The token of the current server.
    QCoro::Task<std::optional<QString>> readRefreshToken();
    /// Returns whether the token will survive this run (false: no keychain).
    QCoro::Task<bool> writeRefreshToken(QString token);
    /// Forgets the current server's token.
    QCoro::Task<void> clear();

private:
    [[nodiscard]] QString currentServer() const;
    /// Moves a token kept the earlier ways into the home server's entry.
    QCoro::Task<void> adoptEarlierToken(QString server);

    SecureStore& m_secure;
    PreferenceStore& m_preferences;
    ServerProvider m_server;
    QString m_homeServer;
    /// The tokens of this run, by server, that the keychain could not take.
    QHash<QString, QString> m_volatileTokens;
};

} // namespace orvane
