/*
 * Provides both ends of the authentication tests: AuthBackend answers the HTTP routes on loopback,
 * and AuthClient wires the real client classes over in-memory stores. Login, signup and a
 * successful refresh each issue a new token pair, and from then on the backend accepts only that
 * pair. Its fields are the shared state: handlers read them on each request, and tests change them
 * to cause a failure or compare them with what the client holds. A test creates the backend, gives
 * its base URL to a client and calls start().
 */
#pragma once

#include "auth/application/auth_controller.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "support/await.h"
#include "support/test_http_server.h"

#include <QDateTime>
#include <QJsonArray>

namespace orvane::test {

/// An access token shaped like the server's (three base64url parts) with the given claims.
inline QString makeJwt(const QJsonObject& claims)
{
    // JWT parts use the URL variant of base64 without padding.
    const auto part = [](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // The third part is a fixed text and not computed from the others, so these tokens serve only
    // code that reads claims without checking a signature.
    return part(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.')
        + part(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + QStringLiteral(".c2ln");
}

/// A small authentication backend on loopback: one account, rotating refresh tokens, and
/// switches for the failures a test needs.
class AuthBackend {
public:
    // Rotate is the only mode that looks at the presented token. The others answer with their
    // failure whatever was sent and leave the current pair in place.
    enum class RefreshMode {
        Rotate,
        RotationRace,
        Reject403,
        Reject401,
        ServerError
    };

    TestHttpServer server;
    QString password = QStringLiteral("correct horse");
    QString email = QStringLiteral("ada@example.org");
    // Accepted until the first login, signup or refresh replaces it, so a test can store it on the
    // client as if left by an earlier run.
    QString refreshToken = QStringLiteral("refresh-0");
    QString accessToken;
    // Lifetime in seconds, used both for the exp claim and for expires_in in the answers.
    int expiresIn = 900;
    // Numbers the tokens, which keeps two of them different even when they are issued within the
    // same second.
    int issued = 0;
    RefreshMode refreshMode = RefreshMode::Rotate;
    bool meFails = false;
    bool scheduledForDeletion = false;
    int refreshDelayMs = 0;
    // Takes effect from the next token issued; the constructor has already made the first one as a
    // JWT.
    bool opaqueAccessTokens = false;

    AuthBackend()
    {
        accessToken = newAccessToken();
        server.on(QStringLiteral("/v1/auth/login"), [this](const auto& r, QHttpServerResponder&& out) {
            const QJsonObject body = r.json();
            if (body.value(u"email").toString() != email || body.value(u"password").toString() != password) {
                out.write(QJsonDocument(nestedEnvelope(QStringLiteral("invalid_credentials"),
                              QStringLiteral("Wrong e-mail or password"))),
                    QHttpServerResponder::StatusCode::Unauthorized);
                return;
            }
            // Reached only with the right password, so a wrong one gets 401 even while deletion is
            // pending. No tokens are issued here.
            if (scheduledForDeletion && !body.value(u"restore").toBool()) {
                out.write(QJsonDocument(nestedEnvelope(QStringLiteral("account_pending_deletion"),
                              QStringLiteral("Scheduled for deletion"))),
                    QHttpServerResponder::StatusCode(423));
                return;
            }
            scheduledForDeletion = false;
            out.write(QJsonDocument(loginBody()));
        });
        // Only the address is checked, and the new one is not stored: the identity in the answer
        // is still that of the backend's own account.
        server.on(QStringLiteral("/v1/auth/signup"), [this](const auto& r, QHttpServerResponder&& out) {
            if (r.json().value(u"email").toString() == email) {
                out.write(QJsonDocument(nestedEnvelope(QStringLiteral("email_already_registered"),
                              QStringLiteral("taken"))),
                    QHttpServerResponder::StatusCode::Conflict);
                return;
            }
            out.write(QJsonDocument(loginBody()));
        });
        server.on(QStringLiteral("/v1/auth/refresh"), [this](const auto& r, QHttpServerResponder&& out) {
            // The responder can only be moved, while the callback for the timer has to be copyable
            // and may run after this handler has returned. Sharing it covers both.
            auto responder = std::make_shared<QHttpServerResponder>(std::move(out));
            const QString presented = r.json().value(u"refresh_token").toString();
            auto answer = [this, responder, presented] { answerRefresh(*responder, presented); };
            // The server is the timer's context object, so a delayed answer is dropped if the
            // backend is destroyed first. The refresh mode is read when the answer is given, not
            // when the request arrives.
            if (refreshDelayMs > 0)
                QTimer::singleShot(refreshDelayMs, &server, answer);
            else
                answer();
        });
        server.on(QStringLiteral("/v1/auth/me"), [this](const auto& r, QHttpServerResponder&& out) {
            // An outdated token gets 503 here as well, unlike /v1/sessions, which answers 401.
            if (meFails || r.header("Authorization") != "Bearer " + accessToken.toUtf8()) {
                out.write(QHttpServerResponder::StatusCode::ServiceUnavailable);
                return;
            }
            out.write(QJsonDocument(identity()));
        });
        // Answers without revoking anything: the current tokens stay valid on the backend.
        server.on(QStringLiteral("/v1/auth/logout"), [](const auto&, QHttpServerResponder&& out) {
            out.write(QHttpServerResponder::StatusCode::NoContent);
        });
        server.on(QStringLiteral("/v1/sessions"), [this](const auto& r, QHttpServerResponder&& out) {
            if (r.header("Authorization") != "Bearer " + accessToken.toUtf8()) {
                out.write(QJsonDocument(nestedEnvelope(QStringLiteral("token_expired"), QStringLiteral("expired"))),
                    QHttpServerResponder::StatusCode::Unauthorized);
                return;
            }
            out.write(QJsonDocument(QJsonObject { { QStringLiteral("sessions"), QJsonArray {} } }));
        });
    }

    QJsonObject identity() const
    {
        return QJsonObject { { QStringLiteral("id"), QStringLiteral("u1") }, { QStringLiteral("email"), email },
            { QStringLiteral("display_name"), QStringLiteral("Ada") }, { QStringLiteral("role"), QStringLiteral("tenant_admin") },
            { QStringLiteral("tenant_id"), QStringLiteral("t1") } };
    }

    // Returns the token without making it current. A test that assigns the result to accessToken
    // thereby makes the token held by the client outdated.
    QString newAccessToken()
    {
        ++issued;
        if (opaqueAccessTokens)
            return QStringLiteral("opaque-%1").arg(issued);
        return makeJwt(QJsonObject { { QStringLiteral("sub"), QStringLiteral("u1") }, { QStringLiteral("tid"), QStringLiteral("t1") },
            { QStringLiteral("role"), QStringLiteral("tenant_admin") }, { QStringLiteral("sid"), QStringLiteral("s%1").arg(issued) },
            { QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + expiresIn } });
    }

    // The access token comes first because issuing it advances the counter that names the refresh
    // token. The constructor used number 1, so a first login yields sid "s2" and "refresh-2".
    QJsonObject loginBody()
    {
        accessToken = newAccessToken();
        refreshToken = QStringLiteral("refresh-%1").arg(issued);
        return QJsonObject { { QStringLiteral("access_token"), accessToken }, { QStringLiteral("refresh_token"), refreshToken },
            { QStringLiteral("expires_in"), expiresIn }, { QStringLiteral("identity"), identity() } };
    }

    void answerRefresh(QHttpServerResponder& out, const QString& presented)
    {
        switch (refreshMode) {
        case RefreshMode::RotationRace:
            out.write(QJsonDocument(nestedEnvelope(QStringLiteral("refresh_rotation_race"), QStringLiteral("race"))),
                QHttpServerResponder::StatusCode::Unauthorized);
            return;
        case RefreshMode::Reject403:
            out.write(QJsonDocument(nestedEnvelope(QStringLiteral("refresh_revoked"), QStringLiteral("Session revoked"))),
                QHttpServerResponder::StatusCode::Forbidden);
            return;
        case RefreshMode::Reject401:
            out.write(QJsonDocument(nestedEnvelope(QStringLiteral("refresh_invalid"), QStringLiteral("Session expired"))),
                QHttpServerResponder::StatusCode::Unauthorized);
            return;
        case RefreshMode::ServerError:
            out.write(QHttpServerResponder::StatusCode::InternalServerError);
            return;
        case RefreshMode::Rotate:
            break;
        }
        // A refresh token works once: after "refresh-0" has been exchanged for "refresh-2",
        // presenting "refresh-0" again gives 401.
        if (presented != refreshToken) {
            out.write(QJsonDocument(nestedEnvelope(QStringLiteral("refresh_invalid"), QStringLiteral("Unknown token"))),
                QHttpServerResponder::StatusCode::Unauthorized);
            return;
        }
        accessToken = newAccessToken();
        refreshToken = QStringLiteral("refresh-%1").arg(issued);
        // Carries no identity, unlike a login, so a client that restores a session has to get it
        // elsewhere.
        out.write(QJsonDocument(QJsonObject { { QStringLiteral("access_token"), accessToken },
            { QStringLiteral("refresh_token"), refreshToken }, { QStringLiteral("expires_in"), expiresIn } }));
    }
};

/// The client side wired as start-up wires it, over in-memory platform stores.
struct AuthClient {
    // Members are destroyed in reverse order, so the controller goes first and the stores and
    // config it was built on go last.
    MemoryPreferenceStore preferences;
    MemorySecureStore secure;
    KernelApiConfig config;
    std::unique_ptr<KernelApiHttpClient> http;
    std::unique_ptr<AuthApi> api;
    std::unique_ptr<AuthSessionStore> sessionStore;
    std::unique_ptr<SecureTokenStore> tokenStore;
    std::unique_ptr<AuthController> controller;

    // A store passed in is not owned and has to outlive the client; null selects the in-memory
    // one.
    explicit AuthClient(const QString& baseUrl, SecureStore* secureStore = nullptr)
        : config(KernelApiConfig::withBase(baseUrl))
    {
        build(secureStore);
    }

    // Acts as a restart of the app: every object is made anew while both in-memory stores keep
    // their contents. Called without an argument, it uses the in-memory secure store even if the
    // constructor was given another.
    void build(SecureStore* secureStore = nullptr)
    {
        // The old controller refers to the objects replaced below, so it has to go before them.
        controller.reset();
        // The HTTP client exists before the controller, so the token is looked up at each call;
        // without a controller there is none.
        http = std::make_unique<KernelApiHttpClient>(config, [this] { return controller ? controller->currentToken() : std::nullopt; });
        api = std::make_unique<AuthApi>(*http);
        sessionStore = std::make_unique<AuthSessionStore>(preferences);
        // The base URL is passed as a function, so the store follows a later setBaseUrl(), while
        // config.baseUrl keeps the configured value.
        tokenStore = std::make_unique<SecureTokenStore>(
            secureStore ? *secureStore : secure, preferences, [this] { return http->baseUrl(); }, config.baseUrl);
        controller = std::make_unique<AuthController>(*api, config, *http, *sessionStore, *tokenStore);
    }

    /// Starts as the registry would and waits for the restore to end.
    void start()
    {
        controller->onInit();
        awaitVoid(controller->waitRestored());
    }

    // Reads through the token store, so the answer belongs to the server the client points at now.
    std::optional<QString> storedRefreshToken() { return await(tokenStore->readRefreshToken()); }
};

} // namespace orvane::test
