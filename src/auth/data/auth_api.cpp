/*
 * Sends the authentication requests through the shared HTTP client and turns the JSON answers into
 * typed values. Sign-in and sign-up share one answer shape and one parser, while a refresh has a
 * smaller shape without an identity. An answer that lacks a required field ends in a
 * ContractException, which reaches the caller when it awaits the task. No tokens are kept here
 * between calls; storing them is left to the caller.
 */
#include "auth/data/auth_api.h"

#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_error.h"
#include "core/kernel_api/kernel_api_http_client.h"

#include <QJsonObject>

namespace orvane {

namespace {
/// A whole number of seconds; JSON numbers arrive as doubles.
bool isInteger(const QJsonValue& value)
{
    // The round trip through qint64 drops any fraction: 3600 compares equal and passes, while
    // 3600.5 becomes 3600 and fails.
    return value.isDouble() && value.toDouble() == double(qint64(value.toDouble()));
}

bool hasTokens(const QJsonObject& body)
{
    // Only the types are checked, so an empty token text or an expires_in of 0 still passes.
    return body.value(u"access_token").isString() && body.value(u"refresh_token").isString()
        && isInteger(body.value(u"expires_in"));
}
} // namespace

AuthApi::AuthApi(KernelApiHttpClient& client)
    : m_client(client)
{
}

AuthLoginResponse AuthApi::parseLogin(const QJsonObject& body)
{
    if (!hasTokens(body) || !body.value(u"identity").isObject())
        throw ContractException(QStringLiteral("login response missing required fields"));
    return AuthLoginResponse { body.value(u"access_token").toString(),
        body.value(u"refresh_token").toString(), qint64(body.value(u"expires_in").toDouble()),
        Identity::fromJson(body.value(u"identity").toObject()) };
}

AuthRefreshResponse AuthApi::parseRefresh(const QJsonObject& body)
{
    if (!hasTokens(body))
        throw ContractException(QStringLiteral("refresh response missing required fields"));
    return AuthRefreshResponse { body.value(u"access_token").toString(),
        body.value(u"refresh_token").toString(), qint64(body.value(u"expires_in").toDouble()) };
}

// The texts are taken by value so that the coroutine frame owns them while it is suspended;
// references could dangle by then.
QCoro::Task<AuthLoginResponse> AuthApi::login(QString email, QString password, bool restore)
{
    QJsonObject body { { QStringLiteral("email"), email }, { QStringLiteral("password"), password } };
    // The key is left out unless asked for, so an ordinary sign-in sends just the two credentials.
    if (restore)
        body.insert(u"restore", true);
    const QJsonObject answer = co_await m_client.postJson(KernelApiEndpoints::authLogin, body);
    co_return parseLogin(answer);
}

QCoro::Task<AuthLoginResponse> AuthApi::signup(
    std::optional<QString> displayName, QString email, QString password)
{
    QJsonObject body { { QStringLiteral("email"), email }, { QStringLiteral("password"), password } };
    if (displayName && !displayName->isEmpty())
        body.insert(u"display_name", *displayName);
    const QJsonObject answer = co_await m_client.postJson(KernelApiEndpoints::authSignup, body);
    co_return parseLogin(answer);
}

QCoro::Task<AuthRefreshResponse> AuthApi::refresh(QString refreshToken)
{
    const QJsonObject body { { QStringLiteral("refresh_token"), refreshToken } };
    const QJsonObject answer = co_await m_client.postJson(KernelApiEndpoints::authRefresh, body);
    co_return parseRefresh(answer);
}

QCoro::Task<void> AuthApi::logout(std::optional<QString> accessToken)
{
    co_await m_client.postWithToken(KernelApiEndpoints::authLogout, std::move(accessToken));
}

QCoro::Task<Identity> AuthApi::fetchMe()
{
    const QJsonObject answer = co_await m_client.getJson(KernelApiEndpoints::authMe);
    // Here the whole answer is the identity, whereas parseLogin finds it nested under "identity".
    co_return Identity::fromJson(answer);
}

} // namespace orvane
