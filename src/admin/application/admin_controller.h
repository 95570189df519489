#pragma once

#include "admin/domain/admin_identity.h"
#include "core/observable/observable.h"
#include "l10n/app_localizations.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace orvane {

class AdminApi;

/// The tenant's accounts for the administration page and the last failure. Every operation
/// turns a failure into `error` and never throws. A refusal for lack of rights (403: the user
/// was demoted or removed elsewhere) also empties the list, so other people's data does not
/// stay on screen.
class AdminController : public QObject {
    Q_OBJECT
public:
    explicit AdminController(AdminApi& api, LocalizationsProvider texts = {}, QObject* parent = nullptr);

    /// Administrators first, then by e-mail.
    ObservableList<AdminIdentity> identities;
    ObservableValue<bool> loading { false };
    ObservableValue<std::optional<QString>> error;

    QCoro::Task<void> load();
    /// The created identity (after the list was reloaded), or none on failure.
    QCoro::Task<std::optional<AdminIdentity>> create(
        std::optional<QString> displayName, QString email, QString initialPassword, QString role);
    QCoro::Task<bool> setRole(QString id, QString role);
    /// No reload: nothing on the list changes.
    QCoro::Task<bool> resetPassword(QString id, QString newPassword);
    QCoro::Task<bool> deleteIdentity(QString id);

    void clearError() { error.set(std::nullopt); }

private:
    void fail(std::exception_ptr failure, const QString& event);

    AdminApi& m_api;
    LocalizationsProvider m_texts;
};

} // namespace orvane
