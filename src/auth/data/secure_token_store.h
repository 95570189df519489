#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace orvane {

class PreferenceStore;
class SecureStore;

/// Keeps the refresh token between runs, in the system keychain only. Earlier installations
/// kept it in the preference store; such a copy is moved into the keychain on first read.
/// Without a usable keychain the token is kept in memory for this run and not remembered.
/// The keychain is asked only when the preferences record that a token was put there: a
/// start with nothing stored (a first run, after signing out) leaves it alone, so it costs no
/// session-bus round trip and raises no keyring unlock prompt.
class SecureTokenStore {
public:
    static inline const QString key = QStringLiteral("orvane.refresh_token");
    /// Present while the keychain holds a token written here.
    static inline const QString storedMarkerKey = QStringLiteral("orvane.refresh_token_in_keychain");

    SecureTokenStore(SecureStore& secure, PreferenceStore& preferences);

    QCoro::Task<std::optional<QString>> readRefreshToken();
    /// Returns whether the token will survive this run (false: no keychain).
    QCoro::Task<bool> writeRefreshToken(QString token);
    QCoro::Task<void> clear();

private:
    SecureStore& m_secure;
    PreferenceStore& m_preferences;
    /// The token of this run when the keychain could not take it.
    std::optional<QString> m_volatileToken;
};

} // namespace orvane
