/*
 * Reads and writes the sign-in preferences straight through the preference store, with no cache of
 * its own, so a read reflects what is stored at that moment.
 */
#include "auth/data/auth_session_store.h"

#include "platform/preference_store.h"

namespace orvane {

AuthSessionStore::AuthSessionStore(PreferenceStore& preferences)
    : m_preferences(preferences)
{
}

std::optional<QString> AuthSessionStore::readRememberedEmail() const
{
    const QString email = m_preferences.value(rememberedEmailKey).toString();
    return email.isEmpty() ? std::nullopt : std::optional<QString>(email);
}

void AuthSessionStore::writeRememberedEmail(const std::optional<QString>& email)
{
    if (email && !email->isEmpty())
        m_preferences.setValue(rememberedEmailKey, *email);
    else
        m_preferences.remove(rememberedEmailKey);
}

bool AuthSessionStore::readAutoLogin() const
{
    // Validity is tested first because toBool() on a missing entry would give false, which could
    // not be told from a switch the user turned off.
    const QVariant value = m_preferences.value(autoLoginKey);
    return value.isValid() ? value.toBool() : true;
}

void AuthSessionStore::writeAutoLogin(bool value)
{
    m_preferences.setValue(autoLoginKey, value);
}

} // namespace orvane
