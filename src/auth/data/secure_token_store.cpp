#include "auth/data/secure_token_store.h"

#include "core/logging/orvane_logger.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"

namespace orvane {

SecureTokenStore::SecureTokenStore(SecureStore& secure, PreferenceStore& preferences)
    : m_secure(secure)
    , m_preferences(preferences)
{
}

QCoro::Task<std::optional<QString>> SecureTokenStore::readRefreshToken()
{
    bool keychainUsable = true;
    if (m_preferences.contains(storedMarkerKey)) {
        try {
            const std::optional<QString> token = co_await m_secure.read(key);
            if (token)
                co_return token;
        } catch (const SecureStoreException& e) {
            keychainUsable = false;
            OrvaneLogger::root().warn(QStringLiteral("auth.keychain_unavailable"),
                { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
        }
    }
    if (m_volatileToken)
        co_return m_volatileToken;

    const QVariant legacy = m_preferences.value(key);
    if (!legacy.isValid())
        co_return std::nullopt;
    const QString token = legacy.toString();
    // The legacy copy sits in clear text: it leaves the preference store whatever happens.
    if (keychainUsable)
        co_await writeRefreshToken(token);
    else
        m_volatileToken = token;
    m_preferences.remove(key);
    co_return token;
}

QCoro::Task<bool> SecureTokenStore::writeRefreshToken(QString token)
{
    bool remembered = true;
    try {
        co_await m_secure.write(key, token);
        m_volatileToken.reset();
        m_preferences.setValue(storedMarkerKey, true);
    } catch (const SecureStoreException& e) {
        remembered = false;
        m_volatileToken = token;
        m_preferences.remove(storedMarkerKey);
        OrvaneLogger::root().warn(QStringLiteral("auth.keychain_unavailable"),
            { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
    }
    if (m_preferences.contains(key))
        m_preferences.remove(key);
    co_return remembered;
}

QCoro::Task<void> SecureTokenStore::clear()
{
    m_volatileToken.reset();
    m_preferences.remove(key);
    m_preferences.remove(storedMarkerKey);
    try {
        co_await m_secure.remove(key);
    } catch (const SecureStoreException& e) {
        OrvaneLogger::root().warn(QStringLiteral("auth.keychain_unavailable"),
            { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
    }
}

} // namespace orvane
