/*
 * Drives AuthController over real HTTP against a loopback backend: sign-in, signup, restore at
 * start, refresh by timer and on demand, and sign-out. Tests set the backend's switches, call the
 * controller and then compare its observable state, the stored refresh token and the requests the
 * backend received. The backend is declared before the client, so it outlives it. Expected token
 * numbers follow the backend's counter: its constructor takes 1, so the first login or refresh
 * yields 2.
 */
#include "auth/domain/jwt_claims.h"
#include "auth_fixture.h"
#include "l10n/app_localizations.h"
#include "support/closed_port.h"

#include "core/kernel_api/kernel_api_error.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;
using Mode = AuthBackend::RefreshMode;

namespace {
// Global because qInstallMessageHandler takes a plain function, which cannot carry a capture.
QStringList g_logLines;
// Ignores the message type, so debug output is examined like warnings.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logLines.append(message);
}

const QString kRefreshPath = u"/v1/auth/refresh"_s;

// False during a refresh too, since Refreshing is a separate alternative of the state.
bool isSignedIn(const AuthController& c) { return std::holds_alternative<SignedIn>(c.state.get()); }
} // namespace

class TestAuthController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so lines captured by one
    // never reach another.
    void init() { g_logLines.clear(); }

    void loginStoresSessionAndSchedulesRefresh()
    {
        AuthBackend backend;
        AuthClient client(backend.server.baseUrl());
        client.start();
        // Equal to a SignedOut without a reason: a first start has nothing to explain to the user.
        QCOMPARE(client.controller->state.get(), AuthState(SignedOut {}));
        QCOMPARE(backend.server.count(kRefreshPath), 0); // nothing stored: no refresh attempted

        QVERIFY(await(client.controller->login(backend.email, backend.password, true)));
        // Points into the controller's current state, so it must not be used after the next state
        // change.
        const auto* session = std::get_if<SignedIn>(&client.controller->state.get());
        QVERIFY(session);
        QCOMPARE(session->identity.email, backend.email);
        QCOMPARE(session->accessToken, backend.accessToken);
        QCOMPARE(client.storedRefreshToken(), std::optional<QString>(backend.refreshToken));
        QCOMPARE(client.controller->rememberedEmail.get(), std::optional<QString>(backend.email));
        QCOMPARE(client.sessionStore->readRememberedEmail(), std::optional<QString>(backend.email));
        QVERIFY(client.controller->isRefreshScheduled());
        // The backend's lifetime of 900 s less a lead time of 60 s.
        QCOMPARE(client.controller->refreshInterval(), std::chrono::seconds(840));

        // Requests now carry the new token.
        auto page = await(client.http->getJson(u"/v1/sessions"_s));
        QVERIFY(page.contains(u"sessions"));
    }

    void loginFailures_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("pendingDeletion");
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong password") << u"nope"_s << false << false << u"Wrong e-mail or password"_s;
        // A null string stands for "no error text expected"; the test turns it into nullopt.
        QTest::newRow("scheduled for deletion") << u"correct horse"_s << true << false << QString();
        QTest::newRow("server unreachable") << u"correct horse"_s << false << true
                                            << u"Can't reach the server. Check your connection."_s;
    }
    void loginFailures()
    {
        QFETCH(QString, password);
        QFETCH(bool, pendingDeletion);
        QFETCH(bool, serverDown);
        QFETCH(QString, error);
        AuthBackend backend;
        backend.scheduledForDeletion = pendingDeletion;
        QString base = backend.server.baseUrl();
        // Created for every row, though only the unreachable one uses its port.
        const orvane::test::ClosedPort closed;
        if (serverDown) {
            QVERIFY(closed.port() != 0);
            base = u"http://127.0.0.1:%1"_s.arg(closed.port());
        }
        AuthClient client(base);
        client.start();
        QVERIFY(!await(client.controller->login(backend.email, password, true)));
        QVERIFY(!isSignedIn(*client.controller));
        QCOMPARE(client.controller->authError.get(), error.isNull() ? std::nullopt : std::optional<QString>(error));
        // A value is present only when the server answered that the account awaits deletion; the
        // other failures leave it empty.
        QCOMPARE(client.controller->pendingDeletion.get().has_value(), pendingDeletion);
        QCOMPARE(client.storedRefreshToken(), std::nullopt);
        if (pendingDeletion) {
            QCOMPARE(*client.controller->pendingDeletion.get(), QString());
            // The restore screen repeats the sign-in with restore.
            QVERIFY(await(client.controller->login(backend.email, password, true, true)));
            QVERIFY(isSignedIn(*client.controller));
            QCOMPARE(client.controller->pendingDeletion.get(), std::nullopt);
            QCOMPARE(backend.server.requestsTo(u"/v1/auth/login"_s).last().json().value(u"restore").toBool(), true);
            // The first attempt leaves the key out altogether instead of sending false.
            QVERIFY(!backend.server.requestsTo(u"/v1/auth/login"_s).first().json().contains(u"restore"));
        }
    }

    void rememberedEmailAndSignup()
    {
        AuthBackend backend;
        AuthClient client(backend.server.baseUrl());
        // Written before start(), which is when the controller reads it.
        client.sessionStore->writeRememberedEmail(u"old@example.org"_s);
        client.start();
        QCOMPARE(client.controller->rememberedEmail.get(), std::optional<QString>(u"old@example.org"_s));
        // With the remember argument false, a login also erases the address kept from before, both
        // in the observable and in the store.
        QVERIFY(await(client.controller->login(backend.email, backend.password, false)));
        QCOMPARE(client.controller->rememberedEmail.get(), std::nullopt);
        QCOMPARE(client.sessionStore->readRememberedEmail(), std::nullopt);

        awaitVoid(client.controller->logout());
        QVERIFY(await(client.controller->signup(std::nullopt, u"new@example.org"_s, u"pw123456"_s)));
        // Signup remembers the address without being asked. It is the one that was typed in: the
        // backend's answer names its own account's address instead.
        QCOMPARE(client.sessionStore->readRememberedEmail(), std::optional<QString>(u"new@example.org"_s));
        QVERIFY(!backend.server.requestsTo(u"/v1/auth/signup"_s).last().json().contains(u"display_name"));
    }

    void signupErrorTexts_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << false << u"This email is already registered"_s;
        QTest::newRow("zh") << true << u"该邮箱已注册"_s;
    }
    void signupErrorTexts()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        AuthBackend backend;
        AuthClient client(backend.server.baseUrl());
        // Replaces the controller before start() to pass in the localizations; a null result
        // selects English. The HTTP client looks its controller up at each call, so it uses this
        // one from here on.
        client.controller = std::make_unique<AuthController>(*client.api, client.config, *client.http,
            *client.sessionStore, *client.tokenStore, [chinese]() -> const AppLocalizations* {
                return chinese ? &AppLocalizations::chinese() : nullptr;
            });
        client.start();
        QVERIFY(!await(client.controller->signup(u"Ada"_s, backend.email, u"x"_s)));
        // The text is the client's own for this error; the backend's message was just "taken".
        QCOMPARE(client.controller->authError.get(), std::optional<QString>(text));
        QCOMPARE(backend.server.requestsTo(u"/v1/auth/signup"_s).last().json().value(u"display_name").toString(), u"Ada"_s);
    }

    void restoreAtStart()
    {
        AuthBackend backend;
        AuthClient client(backend.server.baseUrl());
        // Puts a valid token in the store, as an earlier run would have left it.
        await(client.tokenStore->writeRefreshToken(backend.refreshToken));
        client.start();
        const auto* session = std::get_if<SignedIn>(&client.controller->state.get());
        QVERIFY(session);
        QCOMPARE(session->identity.displayName, std::optional<QString>(u"Ada"_s)); // from /v1/auth/me
        QCOMPARE(client.controller->isRestoring.get(), false);
        QCOMPARE(client.storedRefreshToken(), std::optional<QString>(backend.refreshToken)); // rotated and stored
        // The constructor issued token 1, so rotating "refresh-0" gives number 2.
        QCOMPARE(backend.refreshToken, u"refresh-2"_s);
    }

    void restoreWithAutoLoginOffKeepsToken()
    {
        AuthBackend backend;
        AuthClient client(backend.server.baseUrl());
        await(client.tokenStore->writeRefreshToken(backend.refreshToken));
        client.sessionStore->writeAutoLogin(false);
        client.start();
        QCOMPARE(client.controller->state.get(), AuthState(SignedOut {}));
        QCOMPARE(client.controller->autoLogin.get(), false);
        // Automatic login is off, so the token is kept but not sent.
        QCOMPARE(backend.server.count(kRefreshPath), 0);
        QVERIFY(client.storedRefreshToken());
    }

    void offlineRestoreEndsSignedOutWithoutRetry()
    {
        const orvane::test::ClosedPort closed;
        QVERIFY(closed.port() != 0);
        AuthClient client(u"http://127.0.0.1:%1"_s.arg(closed.port()));
        await(client.tokenStore->writeRefreshToken(u"refresh-x"_s));
        client.start();
        QCOMPARE(client.controller->state.get(), AuthState(SignedOut {}));
        // Differs from a failed refresh while signed in, which schedules a retry: here there is no
        // session to keep alive.
        QVERIFY(!client.controller->isRefreshScheduled());
        QVERIFY(client.storedRefreshToken()); // a network failure forgets nothing
    }

    void bootIdentityFallbacks()
    {
        // /v1/auth/me failing: the identity comes from the token's claims.
        AuthBackend backend;
        backend.meFails = true;
        AuthClient client(backend.server.baseUrl());
        await(client.tokenStore->writeRefreshToken(backend.refreshToken));
        client.start();
        const auto* session = std::get_if<SignedIn>(&client.controller->state.get());
        QVERIFY(session);
        QCOMPARE(session->identity.id, u"u1"_s);
        // The backend's tokens carry no e-mail claim, so this field stays empty until /v1/auth/me
        // can be read.
        QCOMPARE(session->identity.email, QString());
        QCOMPARE(session->identity.tenantId, u"t1"_s);

        // …and when the token cannot be read either, the session is abandoned.
        AuthBackend opaque;
        opaque.meFails = true;
        // Set after construction, so the restore's refresh is the first to return an opaque token,
        // "opaque-2".
        opaque.opaqueAccessTokens = true;
        AuthClient client2(opaque.server.baseUrl());
        await(client2.tokenStore->writeRefreshToken(opaque.refreshToken));
        // start() is split into its two steps so that the outcome of a refresh can be requested in
        // between.
        client2.controller->onInit();
        const RefreshOutcome outcome = await(client2.controller->refreshAccessToken());
        awaitVoid(client2.controller->waitRestored());
        // The server did accept the refresh token, but without an identity there is no session to
        // enter. The outcome therefore counts as a rejection and the stored token is deleted.
        QVERIFY(std::holds_alternative<RefreshAuthRejected>(outcome));
        QCOMPARE(client2.controller->state.get(), AuthState(SignedOut {}));
        QCOMPARE(client2.storedRefreshToken(), std::nullopt);
    }

    void refreshOutcomes_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("staysSignedIn");
        QTest::addColumn<QString>("rejection");
        QTest::addColumn<int>("retryMs");
        // This and the 401 row below have the same status code; the error code in the body is what
        // makes this one transient. Ending the session here would sign the user out over a mere
        // race.
        QTest::newRow("rotation race is transient") << Mode::RotationRace << true << QString() << 5000;
        QTest::newRow("server error is transient") << Mode::ServerError << true << QString() << 5000;
        // The rejection is named after the HTTP status, not after the backend's error code. The -1
        // is not read, since no retry is scheduled.
        QTest::newRow("403 ends the session") << Mode::Reject403 << false << u"http_403"_s << -1;
        QTest::newRow("401 ends the session") << Mode::Reject401 << false << u"http_401"_s << -1;
    }
    void refreshOutcomes()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, staysSignedIn);
        QFETCH(QString, rejection);
        QFETCH(int, retryMs);
        AuthBackend backend;
        AuthClient client(backend.server.baseUrl());
        client.start();
        QVERIFY(await(client.controller->login(backend.email, backend.password, true)));
        // Changed only after the login, so the session under test starts out healthy.
        backend.refreshMode = mode;

        const RefreshOutcome outcome = await(client.controller->refreshAccessToken());
        QCOMPARE(isSignedIn(*client.controller), staysSignedIn);
        if (staysSignedIn) {
            QVERIFY(std::holds_alternative<RefreshTransientError>(outcome));
            QVERIFY(client.controller->isRefreshScheduled());
            // The next attempt comes 5 s later and not after the usual 840 s, because the current
            // token keeps ageing.
            QCOMPARE(client.controller->refreshInterval(), std::chrono::milliseconds(retryMs));
            QVERIFY(client.storedRefreshToken());
        } else {
            QCOMPARE(outcome, RefreshOutcome(RefreshAuthRejected { rejection }));
            const auto* out = std::get_if<SignedOut>(&client.controller->state.get());
            // The reason lets the sign-in page say why the session ended.
            QVERIFY(out && out->reason && !out->reason->isEmpty());
            QVERIFY(!client.controller->isRefreshScheduled());
            QCOMPARE(client.storedRefreshToken(), std::nullopt);
            // The next start shows the sign-in page.
            client.build();
            client.start();
            // Compares equal to a SignedOut without a reason, so the reason does not survive a
            // restart; nor is there a token left to try.
            QCOMPARE(client.controller->state.get(), AuthState(SignedOut {}));
        }
    }

    void rejectedRefreshFailsTheRequest()
    {
        AuthBackend backend;
        AuthClient client(backend.server.baseUrl());
        client.start();
        QVERIFY(await(client.controller->login(backend.email, backend.password, true)));
        backend.accessToken = backend.newAccessToken(); // the client's token is no longer accepted
        backend.refreshMode = Mode::Reject401;
        // run() returns the exception next to the value instead of throwing it, which lets the
        // test examine both.
        const auto [_, failure] = run(client.http->getJson(u"/v1/sessions"_s));
        QVERIFY(failure);
        QVERIFY_THROWS_EXCEPTION(AuthException, std::rethrow_exception(failure));
        // The request triggered the refresh, and its rejection ends the whole session, not just
        // this request.
        QVERIFY(std::holds_alternative<SignedOut>(client.controller->state.get()));
    }

    void concurrentUnauthorizedRequestsShareOneRefresh()
    {
        AuthBackend backend;
        // Keeps the refresh pending long enough for the other requests to get their 401 while it
        // is under way.
        backend.refreshDelayMs = 200;
        AuthClient client(backend.server.baseUrl());
        client.start();
        QVERIFY(await(client.controller->login(backend.email, backend.password, true)));
        backend.accessToken = backend.newAccessToken();
        // Drops the login from the record, so the counts below cover only the concurrent part.
        backend.server.clearRequests();

        // A QCoro task starts running when it is created, so all twenty requests are under way
        // before the first is awaited.
        std::vector<QCoro::Task<QJsonObject>> requests;
        for (int i = 0; i < 20; ++i)
            requests.push_back(client.http->getJson(u"/v1/sessions"_s));
        int succeeded = 0;
        for (auto& request : requests) {
            const auto [value, failure] = run(std::move(request));
            succeeded += (value && !failure) ? 1 : 0;
        }
        QCOMPARE(succeeded, 20);
        // A second refresh would present a token that had already been exchanged and would be
        // refused.
        QCOMPARE(backend.server.count(kRefreshPath), 1);
        // Twenty requests answered with 401 and twenty repeats with the new token.
        QCOMPARE(backend.server.count(u"/v1/sessions"_s), 40); // each repeated exactly once
        QCOMPARE(client.storedRefreshToken(), std::optional<QString>(backend.refreshToken));
    }

    void refreshTimerFiresBeforeExpiry()
    {
        AuthBackend backend;
        backend.expiresIn = 3;
        AuthClient client(backend.server.baseUrl());
        client.config.refreshLeadTime = std::chrono::seconds(2);
        // Wires the client again so that the controller is made with the changed lead time.
        client.build();
        client.start();
        QVERIFY(await(client.controller->login(backend.email, backend.password, true)));
        // 3 s of lifetime less 2 s of lead time.
        QCOMPARE(client.controller->refreshInterval(), std::chrono::seconds(1));
        QCOMPARE(backend.server.count(kRefreshPath), 0);
        QTRY_COMPARE_WITH_TIMEOUT(backend.server.count(kRefreshPath), 1, 5000);
        // Polled as well, because the backend counts the request before the client has handled the
        // answer.
        QTRY_COMPARE(currentToken(client.controller->state.get()), std::optional<QString>(backend.accessToken));

        // A lifetime shorter than the lead time refreshes at once, without a floor.
        backend.expiresIn = 30;
        client.config.refreshLeadTime = std::chrono::seconds(60);
        client.build();
        client.start();
        QVERIFY(await(client.controller->login(backend.email, backend.password, true)));
        // 30 s less 60 s is negative and is cut to 0.
        QCOMPARE(client.controller->refreshInterval(), std::chrono::milliseconds(0));
    }

    void logoutEndsSessionAndTellsServer()
    {
        AuthBackend backend;
        AuthClient client(backend.server.baseUrl());
        client.start();
        QVERIFY(await(client.controller->login(backend.email, backend.password, true)));
        const QString token = backend.accessToken;
        // Attached after the login, so it counts only the changes caused by signing out.
        QSignalSpy stateChanges(&client.controller->state, &ObservableBase::changed);
        // Not awaited yet: the checks that follow concern what the call has done by its first
        // suspension.
        auto logout = client.controller->logout();
        // Signed out at once, before the server has answered.
        QCOMPARE(client.controller->state.get(), AuthState(SignedOut {}));
        QVERIFY(!client.controller->isRefreshScheduled());
        awaitVoid(std::move(logout));
        QCOMPARE(client.storedRefreshToken(), std::nullopt);
        const auto logouts = backend.server.requestsTo(u"/v1/auth/logout"_s);
        QCOMPARE(logouts.size(), 1);
        // The state no longer holds the token by now, so logout has to take it before clearing the
        // state.
        QCOMPARE(logouts[0].header("Authorization"), "Bearer " + token.toUtf8());
        QVERIFY(logouts[0].body.isEmpty());
        // Sign-out is a single step; the server's answer changes nothing further.
        QCOMPARE(stateChanges.count(), 1);
    }

    // A session belongs to the server that issued it: pointed at another server, the client
    // holds no token for it, and neither the access nor the refresh token goes there.
    void changingServerEndsTheSession()
    {
        AuthBackend home;
        AuthBackend other;
        AuthClient client(home.server.baseUrl());
        client.start();
        QVERIFY(await(client.controller->login(home.email, home.password, true)));
        // Copied now, to be compared after the client has been to the other server and back.
        const QString homeRefreshToken = home.refreshToken;

        // The session ends within this call; the checks below run without waiting.
        client.http->setBaseUrl(other.server.baseUrl());
        QCOMPARE(client.controller->state.get(), AuthState(SignedOut {}));
        QCOMPARE(client.controller->currentToken(), std::nullopt);
        QVERIFY(!client.controller->isRefreshScheduled());
        const auto [_, failure] = run(client.http->getJson(u"/v1/sessions"_s));
        QVERIFY(failure);
        // There is no refresh token for this server, so the refresh is rejected without a request.
        const RefreshOutcome outcome = await(client.controller->refreshAccessToken());
        QVERIFY(std::holds_alternative<RefreshAuthRejected>(outcome));
        // The one request is the call to /v1/sessions. Its 401 led to no repeat, since no new
        // token could be obtained.
        QCOMPARE(other.server.requests().size(), 1);
        QVERIFY(!other.server.requests().first().hasHeader("Authorization"));
        QCOMPARE(other.server.count(kRefreshPath), 0);

        // The home server's session is still kept for it.
        client.http->setBaseUrl(home.server.baseUrl());
        // Refresh tokens are kept per server, so pointing back at the first one makes its token
        // readable again.
        QCOMPARE(client.storedRefreshToken(), std::optional<QString>(homeRefreshToken));
    }

    void refreshRunningAcrossSignOutDoesNotRevive()
    {
        AuthBackend backend;
        backend.refreshDelayMs = 300;
        AuthClient client(backend.server.baseUrl());
        client.start();
        QVERIFY(await(client.controller->login(backend.email, backend.password, true)));
        auto refresh = client.controller->refreshAccessToken();
        // Makes sure the request has reached the backend, so that the sign-out falls between
        // request and answer.
        QTRY_COMPARE(backend.server.count(kRefreshPath), 1);
        awaitVoid(client.controller->logout());
        const RefreshOutcome outcome = await(std::move(refresh));
        // The backend does rotate and answers with new tokens, but the session they belong to is
        // over. Accepting them would sign the user in again.
        QVERIFY(!std::holds_alternative<RefreshOk>(outcome));
        QCOMPARE(client.controller->state.get(), AuthState(SignedOut {}));
        // The rotated token must not be written after logout has cleared the store.
        QCOMPARE(client.storedRefreshToken(), std::nullopt);
        QVERIFY(!client.controller->isRefreshScheduled());
    }

    void noSecretsInLogs()
    {
        AuthBackend backend;
        // Collected step by step, since each rotation overwrites the backend's current tokens and
        // the earlier ones have to be looked for too.
        QStringList secrets { backend.password };
        // Installed before the client exists, and removed only after the block below has destroyed
        // it, so messages from its start and its teardown are examined as well.
        qInstallMessageHandler(captureLog);
        {
            AuthClient client(backend.server.baseUrl());
            client.start();
            await(client.controller->login(backend.email, u"wrong secret"_s, true));
            secrets << u"wrong secret"_s;
            QVERIFY(await(client.controller->login(backend.email, backend.password, true)));
            secrets << backend.accessToken << backend.refreshToken;
            await(client.controller->refreshAccessToken());
            secrets << backend.accessToken << backend.refreshToken;
            // This mode and the next issue no tokens, so there is nothing to add to the list after
            // them.
            backend.refreshMode = Mode::RotationRace;
            await(client.controller->refreshAccessToken());
            backend.refreshMode = Mode::Reject403;
            await(client.controller->refreshAccessToken());
            awaitVoid(client.controller->logout());
        }
        qInstallMessageHandler(nullptr);
        // Without captured lines the search below would pass with nothing to look at.
        QVERIFY(g_logLines.size() >= 5);
        // Identity and tenant ids may appear in the log; passwords and tokens may not.
        QVERIFY(g_logLines.join(u'\n').contains(u"auth.login_success identity_id=u1 tenant_id=t1"_s));
        QVERIFY(g_logLines.join(u'\n').contains(u"auth.login_failed code=invalid_credentials"_s));
        for (const QString& line : std::as_const(g_logLines)) {
            for (const QString& secret : std::as_const(secrets))
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }
};

QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
