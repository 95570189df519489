#pragma once

#include "auth/domain/identity.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace orvane {

class KernelApiHttpClient;

/// Answer to sign-in and sign-up.
struct AuthLoginResponse {
    QString accessToken;
    QString refreshToken;
    qint64 expiresIn = 0;
    Identity identity;
};

/// Answer to a refresh: always a new refresh token (the old one stops working).
struct AuthRefreshResponse {
    QString accessToken;
    QString refreshToken;
    qint64 expiresIn = 0;
};

/// The authentication requests of the backend.
class AuthApi {
public:
    explicit AuthApi(KernelApiHttpClient& client);

    QCoro::Task<AuthLoginResponse> login(QString email, QString password, bool restore = false);
    QCoro::Task<AuthLoginResponse> signup(std::optional<QString> displayName, QString email, QString password);
    QCoro::Task<AuthRefreshResponse> refresh(QString refreshToken);
    /// Ends the server session of `accessToken`; the answer's body is ignored.
    QCoro::Task<void> logout(std::optional<QString> accessToken);
    QCoro::Task<Identity> fetchMe();

    [[nodiscard]] static AuthLoginResponse parseLogin(const QJsonObject& body);
    [[nodiscard]] static AuthRefreshResponse parseRefresh(const QJsonObject& body);

private:
    KernelApiHttpClient& m_client;
};

} // namespace orvane
