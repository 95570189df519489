#pragma once

#include "core/kernel_api/kernel_api_config.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace orvane {

/// The one JSON-over-HTTP client of the system. Adds the bearer token, turns every non-2xx
/// answer into a KernelApiException, and repeats a request once after a token refresh when it
/// was answered 401 (never for "/v1/auth/" requests).
class KernelApiHttpClient : public QObject {
    Q_OBJECT
public:
    using AccessTokenProvider = std::function<std::optional<QString>()>;
    /// Yields a new access token, or nothing when the session could not be renewed.
    using RefreshCallback = std::function<QCoro::Task<std::optional<QString>>()>;

    KernelApiHttpClient(KernelApiConfig config, AccessTokenProvider provider, QObject* parent = nullptr);
    ~KernelApiHttpClient() override;

    QCoro::Task<QJsonObject> getJson(QString path);
    /// Without a body the request is empty and carries no JSON content type.
    QCoro::Task<QJsonObject> postJson(QString path, std::optional<QJsonObject> body = std::nullopt);
    QCoro::Task<QJsonObject> patchJson(QString path, QJsonObject body);
    QCoro::Task<void> deletePath(QString path);
    /// A body-less POST authorised with the given token instead of the current one (sign-out
    /// sends the token of the session it is ending), without refresh or repeat; the answer's
    /// body is not read.
    QCoro::Task<void> postWithToken(QString path, std::optional<QString> token);

    /// From now on the provider yields exactly this value.
    void setAccessToken(std::optional<QString> token);
    void registerRefreshCallback(RefreshCallback callback);

    [[nodiscard]] const QString& baseUrl() const { return m_baseUrl; }
    /// Points later requests at another server; emits baseUrlChanged when it differs.
    void setBaseUrl(const QString& baseUrl);
    [[nodiscard]] const KernelApiConfig& config() const { return m_config; }

Q_SIGNALS:
    /// Requests now go to another server; what the session held for the old one is not its.
    void baseUrlChanged(const QString& baseUrl);

private:
    struct Response {
        int status = 0;
        QByteArray body;
        QByteArray contentType;
    };
    /// One request. With `useGivenToken` the request carries `givenToken` instead of the
    /// provider's. (Coroutine arguments are always named values: GCC 12 destroys braced
    /// temporaries handed to a coroutine twice.)
    QCoro::Task<Response> attempt(QByteArray method, QString path, std::optional<QJsonObject> body,
        bool useGivenToken, std::optional<QString> givenToken);
    QCoro::Task<Response> send(QByteArray method, QString path, std::optional<QJsonObject> body);
    QCoro::Task<bool> refresh();

    KernelApiConfig m_config;
    QString m_baseUrl;
    AccessTokenProvider m_tokenProvider;
    RefreshCallback m_refreshCallback;
    QNetworkAccessManager* m_network;
};

} // namespace orvane
