#pragma once

#include <QString>

#include <optional>

namespace orvane {

class PreferenceStore;

/// The sign-in preferences: the remembered e-mail address and the auto-login switch.
class AuthSessionStore {
public:
    static inline const QString rememberedEmailKey = QStringLiteral("orvane.auth.remembered_email.v1");
    static inline const QString autoLoginKey = QStringLiteral("orvane.auth.auto_login.v1");

    explicit AuthSessionStore(PreferenceStore& preferences);

    /// An empty stored text reads as nothing.
    [[nodiscard]] std::optional<QString> readRememberedEmail() const;
    /// Nothing or an empty text removes the entry.
    void writeRememberedEmail(const std::optional<QString>& email);
    /// True when never set.
    [[nodiscard]] bool readAutoLogin() const;
    void writeAutoLogin(bool value);

private:
    PreferenceStore& m_preferences;
};

} // namespace orvane
