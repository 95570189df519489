#pragma once

#include "account/domain/usage.h"
#include "core/observable/observable.h"
#include "l10n/app_localizations.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace orvane {

class AccountApi;

/// The signed-in user's token usage. A failed load keeps the previous usage and sets `error`.
class UsageController : public QObject {
    Q_OBJECT
public:
    explicit UsageController(AccountApi& api, LocalizationsProvider texts = {}, QObject* parent = nullptr);

    ObservableValue<std::optional<Usage>> usage;
    ObservableValue<bool> loading { false };
    ObservableValue<std::optional<QString>> error;

    QCoro::Task<void> load();

private:
    AccountApi& m_api;
    LocalizationsProvider m_texts;
};

} // namespace orvane
