#pragma once

#include "auth/domain/auth_state.h"
#include "core/async/shared_task.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/observable/observable.h"
#include "l10n/app_localizations.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace orvane {

class AppLocalizations;
class AuthApi;
class AuthSessionStore;
class KernelApiHttpClient;
class SecureTokenStore;

/// Owns the session: restores it at start, signs in and up, keeps the access token fresh
/// (one refresh in flight, shared by every caller), and signs out. The access token lives only
/// in memory; the refresh token only in the SecureTokenStore.
class AuthController : public QObject {
    Q_OBJECT
public:
    AuthController(AuthApi& api, KernelApiConfig config, KernelApiHttpClient& client,
        AuthSessionStore& sessionStore, SecureTokenStore& tokenStore,
        LocalizationsProvider localizations = {}, QObject* parent = nullptr);
    ~AuthController() override;

    /// Run when registered: hooks the REST client's refresh, loads the preferences, starts the restore.
    void onInit();
    /// Cancels the refresh timer.
    void onClose();

    ObservableValue<AuthState> state { AuthUnknown {} };
    /// The start-up restore is running.
    ObservableValue<bool> isRestoring { true };
    /// Text of the last sign-in or sign-up failure.
    ObservableValue<std::optional<QString>> authError;
    /// Set (to an empty text) when the account is scheduled for deletion.
    ObservableValue<std::optional<QString>> pendingDeletion;
    ObservableValue<std::optional<QString>> rememberedEmail;
    ObservableValue<bool> autoLogin { true };
    /// Set when the session could not be stored in the keychain and will not survive a restart.
    ObservableValue<std::optional<QString>> sessionNotice;

    QCoro::Task<bool> login(QString email, QString password, bool remember, bool restore = false);
    QCoro::Task<bool> signup(std::optional<QString> displayName, QString email, QString password);
    QCoro::Task<void> logout();
    void setAutoLogin(bool value);
    /// One refresh at a time: every caller during a refresh gets the same outcome.
    QCoro::Task<RefreshOutcome> refreshAccessToken();
    [[nodiscard]] std::optional<QString> currentToken() const { return orvane::currentToken(state.get()); }

    /// Completes when the restore started by onInit has ended.
    QCoro::Task<void> waitRestored();
    /// Whether the refresh timer is running, and its remaining time (tests, diagnostics).
    [[nodiscard]] bool isRefreshScheduled() const { return m_refreshTimer.isActive(); }
    [[nodiscard]] std::chrono::milliseconds refreshInterval() const { return m_refreshTimer.intervalAsDuration(); }

private:
    QCoro::Task<bool> restore();
    QCoro::Task<RefreshOutcome> runRefresh();
    QCoro::Task<std::optional<QString>> refreshFromStorage();
    QCoro::Task<Identity> fetchIdentityForBootRefresh(QString accessToken);
    QCoro::Task<void> storeRefreshToken(QString token);
    void scheduleRefresh(qint64 expiresInSeconds, bool withFloor);
    void endSession(std::optional<QString> reason);
    [[nodiscard]] const AppLocalizations& texts() const;

    AuthApi& m_api;
    KernelApiConfig m_config;
    KernelApiHttpClient& m_client;
    AuthSessionStore& m_sessionStore;
    SecureTokenStore& m_tokenStore;
    LocalizationsProvider m_localizations;

    QTimer m_refreshTimer;
    SharedTask<RefreshOutcome> m_pendingRefresh;
    SharedTask<bool> m_restore;
    /// Counts sign-outs, so a refresh that was running across one does not bring the session back.
    quint64 m_signOutCount = 0;
};

} // namespace orvane
