#pragma once

#include "core/observable/observable.h"
#include "l10n/app_localizations.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace orvane {

class AccountApi;

/// Changes the signed-in user's password. The server then ends every session of the account,
/// so this device signs out at once (`signOut`, the auth controller's logout).
class PasswordChangeController : public QObject {
    Q_OBJECT
public:
    using SignOut = std::function<QCoro::Task<void>()>;

    PasswordChangeController(AccountApi& api, SignOut signOut, LocalizationsProvider texts = {}, QObject* parent = nullptr);

    ObservableValue<bool> busy { false };
    ObservableValue<std::optional<QString>> error;
    /// Set once the server accepted a change; never reset.
    ObservableValue<bool> succeeded { false };

    /// True when the password was changed and this device signed out. Neither password is
    /// kept or logged.
    QCoro::Task<bool> submit(QString currentPassword, QString newPassword);

    /// The server's refusal in words: a wrong current password and a password the policy
    /// rejects have their own texts; anything else is the general text of the failure.
    [[nodiscard]] static QString humanize(std::exception_ptr failure, const AppLocalizations& texts);

private:
    AccountApi& m_api;
    SignOut m_signOut;
    LocalizationsProvider m_texts;
};

} // namespace orvane
