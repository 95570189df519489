/*
 * Keeps the user's session: the state observable says who is signed in, the REST client carries
 * the access token and the token store the refresh token. onInit hooks up the client and starts
 * the restore; login, signup and a successful refresh then store the refresh token, hand the
 * access token to the client, publish SignedIn and arm the timer, in that order. The timer, the
 * client's callback and the restore all go through refreshAccessToken, so they share one running
 * refresh. A sign-out counter tells a refresh that the session ended while it was waiting.
 */
#include "auth/application/auth_controller.h"

#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "auth/domain/jwt_claims.h"
#include "core/kernel_api/kernel_api_error.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/logging/orvane_logger.h"
#include "l10n/app_localizations.h"

namespace orvane {
using namespace Qt::StringLiterals;

namespace {
// Has to equal the context literal in the QT_TRANSLATE_NOOP calls below. lupdate reads that
// literal from the source text, so this constant cannot stand there, and a mismatch would leave
// the texts untranslated.
const char* const kContext = "Auth";

LogFields codeField(const KernelApiException& e)
{
    return { { QStringLiteral("code"), e.code() } };
}

OrvaneLogger& log() { return OrvaneLogger::root(); }
} // namespace

AuthController::AuthController(AuthApi& api, KernelApiConfig config, KernelApiHttpClient& client,
    AuthSessionStore& sessionStore, SecureTokenStore& tokenStore, LocalizationsProvider localizations,
    QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_config(std::move(config))
    , m_client(client)
    , m_sessionStore(sessionStore)
    , m_tokenStore(tokenStore)
    , m_localizations(std::move(localizations))
{
    // Fires once per arming; each refresh that succeeds arms it anew with the lifetime of its new
    // token.
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refreshFromStorage(); });
}

AuthController::~AuthController() = default;

const AppLocalizations& AuthController::texts() const
{
    return AppLocalizations::orEnglish(m_localizations ? m_localizations() : nullptr);
}

void AuthController::onInit()
{
    // Registered before the restore starts, and routed through the shared refresh, so a request
    // that needs a new token during the restore joins the refresh already running.
    m_client.registerRefreshCallback([this] { return refreshFromStorage(); });
    // A session belongs to the server that issued it: on another server nobody is signed in.
    // Its refresh token stays in that server's keychain entry.
    connect(&m_client, &KernelApiHttpClient::baseUrlChanged, this, [this] {
        // A state that is already SignedOut is left alone, which also keeps its reason.
        if (!std::holds_alternative<SignedOut>(state.get())) {
            log().info(QStringLiteral("auth.server_changed"));
            endSession(std::nullopt);
            sessionNotice.set(std::nullopt);
        }
    });
    rememberedEmail.set(m_sessionStore.readRememberedEmail());
    autoLogin.set(m_sessionStore.readAutoLogin());
    // The restore runs at once up to its first wait; the shared handle lets waitRestored await it
    // any number of times.
    m_restore = SharedTask<bool>::start(restore());
}

void AuthController::onClose()
{
    // Only the timer stops. The stored refresh token is left in place, so the next start can
    // restore the session.
    m_refreshTimer.stop();
}

QCoro::Task<void> AuthController::waitRestored()
{
    // Before onInit there is no restore to wait for, and the call completes at once.
    if (m_restore.isValid())
        co_await m_restore.wait();
}

QCoro::Task<bool> AuthController::restore()
{
    isRestoring.set(true);
    try {
        // With automatic sign-in off the token store is not even read: the stored token stays
        // where it is and the user starts signed out.
        const bool autoLoginOn = m_sessionStore.readAutoLogin();
        autoLogin.set(autoLoginOn);
        bool restored = false;
        if (autoLoginOn) {
            // This read only decides whether a refresh is worth starting; runRefresh reads the
            // token again itself.
            const std::optional<QString> stored = co_await m_tokenStore.readRefreshToken();
            if (stored) {
                const std::optional<QString> token = co_await refreshFromStorage();
                restored = token.has_value();
            }
        }
        // Also reached when the server could not be asked. The refresh then leaves the initial
        // AuthUnknown in place, and without this line the app would never learn that nobody is
        // signed in.
        if (!restored)
            state.set(SignedOut {});
    } catch (const std::exception& e) {
        // Nobody awaits the start-up restore: a store that fails here leaves the user signed
        // out (with the cause in the log) rather than on the booting screen for ever.
        log().error(QStringLiteral("auth.restore_failed"), { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
        state.set(SignedOut {});
    }
    // Cleared after the state is set, so whoever reacts to the end of the restore finds the final
    // state.
    isRestoring.set(false);
    co_return std::holds_alternative<SignedIn>(state.get());
}

QCoro::Task<std::optional<QString>> AuthController::refreshFromStorage()
{
    // A rejected refresh and a passing failure both become "no token" here; a caller that must
    // tell them apart uses refreshAccessToken.
    const RefreshOutcome outcome = co_await refreshAccessToken();
    if (const auto* ok = std::get_if<RefreshOk>(&outcome))
        co_return ok->accessToken;
    co_return std::nullopt;
}

QCoro::Task<RefreshOutcome> AuthController::refreshAccessToken()
{
    // The refresh token is replaced at each refresh, so two refreshes at once would both send the
    // same stored token. Callers therefore join the pending task. The local handle keeps that task
    // reachable even when the member is cleared or replaced during the wait.
    SharedTask<RefreshOutcome> pending = m_pendingRefresh;
    // A finished task may still sit in the member until its callback has run. Joining it would
    // hand out an old outcome, so it is replaced.
    if (!pending.isValid() || pending.isFinished()) {
        pending = SharedTask<RefreshOutcome>::start(runRefresh());
        m_pendingRefresh = pending;
        pending.onFinished(this, [this, pending] {
            // Clears only its own entry: if a newer refresh has already taken the member, that one
            // must stay joinable.
            if (m_pendingRefresh.sameAs(pending))
                m_pendingRefresh = {};
        });
    }
    const RefreshOutcome outcome = co_await pending.wait();
    co_return outcome;
}

QCoro::Task<RefreshOutcome> AuthController::runRefresh()
{
    // Compared again after the later waits. If it was 2 here and a logout makes it 3 while the
    // server answers, the new tokens are discarded instead of signing the user in again.
    const quint64 signOuts = m_signOutCount;
    const auto signedOutMeanwhile = [&] { return m_signOutCount != signOuts; };
    // Taken before the state becomes Refreshing. It tells a running session from a start-up
    // refresh and is what a failed refresh goes back to.
    const AuthState prior = state.get();
    const RefreshOutcome signedOutOutcome = RefreshAuthRejected { QStringLiteral("no_refresh_token") };

    std::exception_ptr failure;
    try {
        const std::optional<QString> token = co_await m_tokenStore.readRefreshToken();
        if (!token)
            co_return RefreshAuthRejected { QStringLiteral("no_refresh_token") };
        // Only a signed-in user becomes Refreshing. During start-up the state stays as it is until
        // the identity is known.
        if (const auto* signedIn = std::get_if<SignedIn>(&prior))
            state.set(Refreshing { *signedIn });

        const AuthRefreshResponse response = co_await m_api.refresh(*token);
        if (signedOutMeanwhile())
            co_return signedOutOutcome;
        // Stored before the rest of the answer is used, because the next refresh takes its token
        // from the store and nowhere else.
        co_await storeRefreshToken(response.refreshToken);
        if (signedOutMeanwhile()) {
            // Sign-out cleared the store while the rotated token was being written.
            co_await m_tokenStore.clear();
            co_return signedOutOutcome;
        }
        // Has to precede the identity request below: fetchMe takes no token argument and relies on
        // the client having it.
        m_client.setAccessToken(response.accessToken);

        Identity identity;
        // A running session keeps the identity it has; only a refresh without a session has to ask
        // for one.
        if (const SignedIn* session = currentSession(prior)) {
            identity = session->identity;
        } else {
            identity = co_await fetchIdentityForBootRefresh(response.accessToken);
            // The fetch reports its failure through the state and returns a mere placeholder.
            // Without this check the placeholder would be published as a signed-in user.
            if (const auto* out = std::get_if<SignedOut>(&state.get()); out && out->reason == u"jwt_parse_failed")
                co_return RefreshAuthRejected { QStringLiteral("boot_identity_fetch_failed") };
            if (signedOutMeanwhile())
                co_return signedOutOutcome;
        }
        state.set(SignedIn { identity, response.accessToken });
        scheduleRefresh(response.expiresIn, false);
        log().info(QStringLiteral("auth.refresh_ok"));
        co_return RefreshOk { response.accessToken };
    } catch (...) {
        // C++ forbids co_await inside a handler, and a rejected refresh has to await the clearing
        // of the store. The exception is kept here and sorted out below.
        failure = std::current_exception();
    }

    enum class Kind {
        Rejected,
        TransientAuth,
        TransientApi,
        Other
    };
    Kind kind = Kind::Other;
    QString code = QString::fromUtf16(kUnknownErrorCode);
    QString message;
    int status = 0;
    try {
        // AuthException must be caught before KernelApiException, which would otherwise take it as
        // its base and lose the status.
        std::rethrow_exception(failure);
    } catch (const AuthException& e) {
        status = e.statusCode().value_or(0);
        code = e.code();
        message = e.message();
        // Only a definite refusal ends the session. A 401 or 403 is Rejected, unless its code is
        // refresh_rotation_race; that code, a 500 or a missing status (counted as 0) is transient
        // and leads to another try.
        kind = (code != u"refresh_rotation_race" && (status == 401 || status == 403)) ? Kind::Rejected
                                                                                      : Kind::TransientAuth;
    } catch (const KernelApiException& e) {
        code = e.code();
        kind = Kind::TransientApi;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }

    switch (kind) {
    case Kind::Rejected:
        log().warn(QStringLiteral("auth.refresh_rejected"), { { QStringLiteral("code"), code } });
        // The refused token is removed before SignedOut is published, so nobody reacting to that
        // state can start a refresh with it.
        co_await m_tokenStore.clear();
        m_client.setAccessToken(std::nullopt);
        m_refreshTimer.stop();
        state.set(SignedOut { message });
        co_return RefreshAuthRejected { QStringLiteral("http_%1").arg(status) };
    case Kind::TransientAuth:
        log().warn(QStringLiteral("auth.refresh_error"), { { QStringLiteral("code"), code } });
        // Goes back only if the state is still Refreshing; a sign-out during the wait has already
        // replaced it and must stand.
        if (const auto* refreshing = std::get_if<Refreshing>(&state.get()))
            state.set(refreshing->previous);
        if (!signedOutMeanwhile())
            scheduleRefresh(0, true);
        co_return RefreshTransientError {};
    case Kind::TransientApi:
        log().warn(QStringLiteral("auth.refresh_error"), { { QStringLiteral("code"), code } });
        // The retry needs a session that existed before and was not ended meanwhile. A start-up
        // refresh that fails this way arms no timer.
        if (const SignedIn* session = currentSession(prior); session && !signedOutMeanwhile()) {
            state.set(*session);
            scheduleRefresh(0, true);
        }
        co_return RefreshTransientError {};
    case Kind::Other:
        log().warn(QStringLiteral("auth.refresh_error"),
            { { QStringLiteral("code"), code }, { QStringLiteral("error"), message } });
        co_return RefreshTransientError {};
    }
    co_return RefreshTransientError {};
}

QCoro::Task<Identity> AuthController::fetchIdentityForBootRefresh(QString accessToken)
{
    std::optional<Identity> fetched;
    // The flag carries the failure out of the handler, since the clean-up below has to co_await.
    bool apiFailed = false;
    try {
        fetched = co_await m_api.fetchMe();
    } catch (const KernelApiException&) {
        apiFailed = true;
    }
    if (!apiFailed)
        co_return *fetched;
    // If the server cannot say who the user is, the claims in the fresh access token have to do,
    // so a failing identity request alone does not sign the user out.
    if (const auto claims = JwtClaims::tryDecode(accessToken))
        co_return claims->toTransientIdentity();
    co_await m_tokenStore.clear();
    m_client.setAccessToken(std::nullopt);
    // runRefresh compares this reason text to detect the failure, so both places must change
    // together.
    state.set(SignedOut { QStringLiteral("jwt_parse_failed") });
    co_return Identity::placeholder();
}

QCoro::Task<void> AuthController::storeRefreshToken(QString token)
{
    const bool remembered = co_await m_tokenStore.writeRefreshToken(std::move(token));
    // A token that could not be kept does not stop the sign-in; it only raises the notice. A later
    // successful write takes the notice away.
    if (remembered) {
        sessionNotice.set(std::nullopt);
    } else {
        sessionNotice.set(texts().text(kContext,
            QT_TRANSLATE_NOOP("Auth", "No system keychain is available, so you will have to sign in again next time.")));
    }
}

void AuthController::scheduleRefresh(qint64 expiresInSeconds, bool withFloor)
{
    using namespace std::chrono;
    m_refreshTimer.stop();
    // Refreshes ahead of expiry: with a lifetime of 900 s and a lead time of 60 s the timer runs
    // 840 s. A lifetime shorter than the lead gives a negative value, which is raised to zero.
    milliseconds delay = seconds(expiresInSeconds) - m_config.refreshLeadTime;
    if (delay < milliseconds::zero())
        delay = milliseconds::zero();
    // Retries pass a lifetime of 0, which always ends at zero above. The floor keeps them from
    // following each other without a pause.
    if (withFloor && delay < m_config.refreshRetryFloor)
        delay = m_config.refreshRetryFloor;
    m_refreshTimer.start(delay);
}

QCoro::Task<bool> AuthController::login(QString email, QString password, bool remember, bool restore)
{
    authError.set(std::nullopt);
    pendingDeletion.set(std::nullopt);
    try {
        const AuthLoginResponse response = co_await m_api.login(email, password, restore);
        co_await storeRefreshToken(response.refreshToken);
        m_client.setAccessToken(response.accessToken);
        // Without remember, an address kept from an earlier sign-in is erased as well.
        const std::optional<QString> remembered = remember ? std::optional<QString>(email) : std::nullopt;
        m_sessionStore.writeRememberedEmail(remembered);
        rememberedEmail.set(remembered);
        // Published after the client has its token, so observers that send requests on seeing
        // SignedIn are already authorised.
        state.set(SignedIn { response.identity, response.accessToken });
        scheduleRefresh(response.expiresIn, false);
        log().info(QStringLiteral("auth.login_success"),
            { { QStringLiteral("identity_id"), response.identity.id },
                { QStringLiteral("tenant_id"), response.identity.tenantId } });
        co_return true;
    } catch (const AuthException& e) {
        authError.set(humanizeKernelError(e, &texts()));
        log().warn(QStringLiteral("auth.login_failed"), codeField(e));
    } catch (const ClientErrorException& e) {
        // Status 423 is not reported as an error text: authError stays empty and pendingDeletion
        // is set instead.
        if (e.statusCode() == 423) {
            pendingDeletion.set(QString(u""_s));
            log().warn(QStringLiteral("auth.login_pending_deletion"));
        } else {
            authError.set(humanizeKernelError(e, &texts()));
            log().warn(QStringLiteral("auth.login_error"), codeField(e));
        }
    } catch (const KernelApiException& e) {
        authError.set(humanizeKernelError(e, &texts()));
        log().warn(QStringLiteral("auth.login_error"), codeField(e));
    }
    co_return false;
}

QCoro::Task<bool> AuthController::signup(std::optional<QString> displayName, QString email, QString password)
{
    authError.set(std::nullopt);
    // Gives three codes a text of their own and leaves the others to the general wording. Both
    // handlers below use it, so the text does not depend on which exception type carries the code.
    const auto signupText = [this](const KernelApiException& e) {
        const QString code = e.code();
        if (code == u"email_already_registered")
            return texts().text(kContext, QT_TRANSLATE_NOOP("Auth", "This email is already registered"));
        if (code == u"rate_limited" || code == u"auth_throttled")
            return texts().text(kContext, QT_TRANSLATE_NOOP("Auth", "Too many attempts. Please try again later."));
        return humanizeKernelError(e, &texts());
    };
    try {
        const AuthLoginResponse response = co_await m_api.signup(displayName, email, password);
        co_await storeRefreshToken(response.refreshToken);
        m_client.setAccessToken(response.accessToken);
        // Sign-up offers no choice about remembering, so the address is kept whenever it succeeds.
        m_sessionStore.writeRememberedEmail(email);
        rememberedEmail.set(email);
        state.set(SignedIn { response.identity, response.accessToken });
        scheduleRefresh(response.expiresIn, false);
        log().info(QStringLiteral("auth.signup_success"),
            { { QStringLiteral("identity_id"), response.identity.id },
                { QStringLiteral("tenant_id"), response.identity.tenantId } });
        co_return true;
    } catch (const AuthException& e) {
        authError.set(signupText(e));
        log().warn(QStringLiteral("auth.signup_failed"), codeField(e));
    } catch (const KernelApiException& e) {
        authError.set(signupText(e));
        log().warn(QStringLiteral("auth.signup_error"), codeField(e));
    }
    co_return false;
}

void AuthController::endSession(std::optional<QString> reason)
{
    // Raised first, so a waiting refresh sees the sign-out as soon as it resumes. The token store
    // is not touched here: logout clears it, a change of server keeps it.
    ++m_signOutCount;
    m_refreshTimer.stop();
    m_client.setAccessToken(std::nullopt);
    state.set(SignedOut { std::move(reason) });
}

QCoro::Task<void> AuthController::logout()
{
    // Read before endSession, since SignedOut no longer holds a token.
    const std::optional<QString> token = currentToken();
    // The local sign-out comes before the first wait, so the user is signed out at once even if
    // the server cannot be reached.
    endSession(std::nullopt);
    sessionNotice.set(std::nullopt);
    co_await m_tokenStore.clear();
    try {
        // The token is passed along because the client has already dropped it. A failure is only
        // logged, as the local session is over either way.
        co_await m_api.logout(token);
    } catch (const KernelApiException& e) {
        log().info(QStringLiteral("auth.logout_remote_failed"), codeField(e));
    }
}

void AuthController::setAutoLogin(bool value)
{
    // Takes effect at the next restore; the session now running is not changed.
    autoLogin.set(value);
    m_sessionStore.writeAutoLogin(value);
}

} // namespace orvane
