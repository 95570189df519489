#pragma once

#include "account/domain/identity_profile.h"
#include "core/observable/observable.h"
#include "l10n/app_localizations.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace orvane {

class AccountApi;

/// The signed-in user's profile: loads it and renames the display name. Failures never
/// escape; they become `error`, in the current interface language.
class ProfileController : public QObject {
    Q_OBJECT
public:
    explicit ProfileController(AccountApi& api, LocalizationsProvider texts = {}, QObject* parent = nullptr);

    ObservableValue<std::optional<IdentityProfile>> profile;
    ObservableValue<bool> loading { false };
    ObservableValue<bool> saving { false };
    ObservableValue<std::optional<QString>> error;

    /// Reads the profile; on failure the previous one stays.
    QCoro::Task<void> load();
    /// Sends `name` as it is (the page trims it); true when the server took it.
    QCoro::Task<bool> updateDisplayName(QString name);

private:
    AccountApi& m_api;
    LocalizationsProvider m_texts;
};

} // namespace orvane
