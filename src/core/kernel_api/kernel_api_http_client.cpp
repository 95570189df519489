/*
 * Sends JSON requests to the backend and hands back decoded objects or typed exceptions. The verb
 * methods go through send(), which calls attempt() for one network exchange, may renew the token
 * and repeat once on a 401, then lets checkResponse() turn a bad status into an exception before a
 * body is decoded. postWithToken() bypasses send() and so never refreshes. Requests share
 * m_baseUrl and m_tokenProvider, read at the start of an attempt, so a change reaches later
 * attempts, including a repeat, but not one in flight. Refreshing needs a callback set through
 * registerRefreshCallback().
 */
#include "core/kernel_api/kernel_api_http_client.h"

#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_error.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

namespace orvane {

namespace {

/// The charset parameter of a Content-Type value, lower-cased, or empty.
QByteArray charsetOf(const QByteArray& contentType)
{
    // Part 0 is the media type, so the search starts at 1. For text/html; Charset="UTF-8" the
    // result is utf-8.
    const auto parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        if (param.toLower().startsWith("charset=")) {
            QByteArray value = param.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value.toLower();
        }
    }
    return {};
}

QString decodeBody(const QByteArray& body, const QByteArray& contentType)
{
    // A declared charset wins; one the decoder does not know falls through to the media type. JSON
    // without a charset is read as UTF-8, other types as Latin-1.
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    const QByteArray mime = contentType.split(';').value(0).trimmed().toLower();
    if (mime == "application/json")
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}

QJsonObject decodeObject(const QByteArray& body, const QByteArray& contentType)
{
    const QString text = decodeBody(body, contentType);
    // An empty body, such as that of a 204, counts as an empty object rather than a contract
    // failure.
    if (text.isEmpty())
        return {};
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ContractException(QStringLiteral("expected JSON object, got: ") + error.errorString());
    if (!document.isObject())
        throw ContractException(QStringLiteral("expected JSON object body"));
    return document.object();
}

std::optional<KernelApiErrorEnvelope> envelopeOf(const QByteArray& body)
{
    if (body.isEmpty())
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An unparsable error body is no failure of its own: without an envelope, the HTTP status
    // alone picks the exception.
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return KernelApiErrorEnvelope::tryParse(document.object());
    return std::nullopt;
}

/// Turns a finished answer into success or the matching failure.
void checkResponse(int status, const QByteArray& body)
{
    if (status >= 200 && status < 300)
        return;
    const auto envelope = envelopeOf(body);
    const QString message = envelope ? envelope->message : QStringLiteral("HTTP %1").arg(status);
    // Tested first, so a 400 or even a 500 whose code is "auth.expired" becomes AuthException. A
    // 3xx that was not followed ends as ClientErrorException below.
    if (status == 401 || status == 403 || (envelope && envelope->code.startsWith(u"auth.")))
        throw AuthException(message, envelope, status);
    if (status < 500)
        throw ClientErrorException(message, envelope, status);
    throw ServerErrorException(message, envelope, status);
}

} // namespace

KernelApiHttpClient::KernelApiHttpClient(KernelApiConfig config, AccessTokenProvider provider, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_baseUrl(m_config.baseUrl)
    , m_tokenProvider(std::move(provider))
    , m_network(new QNetworkAccessManager(this))
{
    // Follow redirects only within the same origin: the bearer token never travels elsewhere.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

KernelApiHttpClient::~KernelApiHttpClient() = default;

void KernelApiHttpClient::setAccessToken(std::optional<QString> token)
{
    // Replaces the provider given to the constructor, which is not asked again. An empty optional
    // makes later requests go out without an Authorization header.
    m_tokenProvider = [token = std::move(token)] { return token; };
}

void KernelApiHttpClient::setBaseUrl(const QString& baseUrl)
{
    // Compared as plain text, so a trailing slash counts as a change. m_config.baseUrl keeps its
    // first value; requests use m_baseUrl.
    if (baseUrl == m_baseUrl)
        return;
    m_baseUrl = baseUrl;
    Q_EMIT baseUrlChanged(m_baseUrl);
}

void KernelApiHttpClient::registerRefreshCallback(RefreshCallback callback)
{
    m_refreshCallback = std::move(callback);
}

QCoro::Task<bool> KernelApiHttpClient::refresh()
{
    if (!m_refreshCallback)
        co_return false;
    const std::optional<QString> token = co_await m_refreshCallback();
    if (!token)
        co_return false;
    // The new token must be stored before true is returned, because the repeat in send() reads it
    // from the provider.
    setAccessToken(token);
    co_return true;
}

QCoro::Task<KernelApiHttpClient::Response> KernelApiHttpClient::attempt(QByteArray method,
    QString path, std::optional<QJsonObject> body, bool useGivenToken, std::optional<QString> givenToken)
{
    QNetworkRequest request { QUrl(m_baseUrl + path) };
    // The flag decides, not the value: an empty givenToken means no token at all, and the provider
    // does not step in.
    const std::optional<QString> token
        = useGivenToken ? givenToken : (m_tokenProvider ? m_tokenProvider() : std::nullopt);
    request.setRawHeader("Accept", "application/json");
    if (body)
        request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    if (token && !token->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    const QByteArray payload = body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray();

    QPointer<QNetworkReply> reply = m_network->sendCustomRequest(request, method, payload);
    // Only the wait for the response head is limited; a slow body may take its time.
    bool timedOut = false;
    QTimer headTimer;
    headTimer.setSingleShot(true);
    // abort() makes the reply emit finished, which resumes the wait below; the flag tells this
    // case from a transport error.
    QObject::connect(&headTimer, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &headTimer, &QTimer::stop);
    headTimer.start(m_config.requestTimeout);
    // An answer larger than any real one is cut off as it arrives instead of filling memory;
    // a declared length over the limit ends it before the body comes.
    bool tooLarge = false;
    const qint64 maxBytes = m_config.maxReplyBytes;
    QObject sizeWatch; // ends the watch with this request
    // Exactly maxBytes still passes. The flag is set before abort(), so signals that follow do not
    // abort a second time.
    const auto limit = [&tooLarge, reply, maxBytes](qint64 bytes) {
        if (bytes > maxBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    };
    // sizeWatch is the connection context and is declared after tooLarge, so it is destroyed first
    // and no handler can touch a dead flag.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &sizeWatch, [reply, limit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Without a Content-Length, the progress signal below is what enforces the limit.
        if (length.isValid())
            limit(length.toLongLong());
    });
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, &sizeWatch, [limit](qint64 received, qint64) { limit(received); });

    // A reply that has already finished will not emit the signal again, and waiting for it would
    // hang.
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    headTimer.stop();
    // Deletion waits for the event loop, so the reads below still find the reply.
    reply->deleteLater();

    // Both flags are tested before the status, since an aborted reply can already carry a 200 from
    // its headers.
    if (timedOut)
        throw NetworkException(QStringLiteral("TimeoutException: request timed out"));
    if (tooLarge)
        throw ContractException(QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP answer arrived. A 404 or 500 has one and is returned for
    // checkResponse() to judge.
    if (!status.isValid())
        throw NetworkException(reply->errorString());
    co_return Response { status.toInt(), reply->readAll(),
        reply->header(QNetworkRequest::ContentTypeHeader).toByteArray() };
}

QCoro::Task<KernelApiHttpClient::Response> KernelApiHttpClient::send(
    QByteArray method, QString path, std::optional<QJsonObject> body)
{
    const auto currentToken = [this] { return m_tokenProvider ? m_tokenProvider() : std::nullopt; };
    const std::optional<QString> tokenUsed = currentToken();
    const std::optional<QString> noToken;
    Response response = co_await attempt(method, path, body, false, noToken);
    if (response.status == 401 && !path.startsWith(KernelApiEndpoints::authPrefix)) {
        // A refresh that finished while this request was out already renewed the token: repeat
        // with it rather than rotating the refresh token once more.
        const std::optional<QString> tokenNow = currentToken();
        // Sent with A and now B: repeat with B. Still A, or now empty: ask refresh() first.
        const bool renewedMeanwhile = tokenNow && !tokenNow->isEmpty() && tokenNow != tokenUsed;
        bool repeat = renewedMeanwhile;
        if (!repeat)
            repeat = co_await refresh();
        // The provider is read again here. A second 401 is not retried and ends as AuthException
        // below.
        if (repeat)
            response = co_await attempt(method, path, body, false, noToken);
    }
    checkResponse(response.status, response.body);
    co_return response;
}

QCoro::Task<QJsonObject> KernelApiHttpClient::getJson(QString path)
{
    const QByteArray method("GET");
    const std::optional<QJsonObject> noBody;
    const Response response = co_await send(method, path, noBody);
    co_return decodeObject(response.body, response.contentType);
}

QCoro::Task<QJsonObject> KernelApiHttpClient::postJson(QString path, std::optional<QJsonObject> body)
{
    const QByteArray method("POST");
    const Response response = co_await send(method, path, body);
    co_return decodeObject(response.body, response.contentType);
}

QCoro::Task<QJsonObject> KernelApiHttpClient::patchJson(QString path, QJsonObject body)
{
    const QByteArray method("PATCH");
    const std::optional<QJsonObject> payload(body);
    const Response response = co_await send(method, path, payload);
    co_return decodeObject(response.body, response.contentType);
}

QCoro::Task<void> KernelApiHttpClient::deletePath(QString path)
{
    const QByteArray method("DELETE");
    const std::optional<QJsonObject> noBody;
    co_await send(method, path, noBody);
}

QCoro::Task<void> KernelApiHttpClient::postWithToken(QString path, std::optional<QString> token)
{
    const QByteArray method("POST");
    const std::optional<QJsonObject> noBody;
    // Passing true makes attempt() send this token, or none when it is empty, whatever the
    // provider holds.
    const Response response = co_await attempt(method, path, noBody, true, token);
    checkResponse(response.status, response.body);
}

} // namespace orvane
