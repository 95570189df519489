/*
 * Drives KernelApiHttpClient against local servers and checks the bytes it sends, how an answer
 * becomes a JSON object or one of five kinds of failure, and when a 401 leads to a refresh.
 * TestHttpServer serves the cases about whole requests and answers; a bare QTcpServer is used
 * where exact bytes, timing or the end of the connection matter. run() waits for the client's
 * coroutine and returns a value and a failure, which classify() reduces to an Outcome and
 * asApiFailure() opens for details. A server must be listening before its client is built, because
 * the port goes into the base URL.
 */
#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_error.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "l10n/app_localizations.h"
#include "support/await.h"
#include "support/closed_port.h"
#include "support/test_http_server.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::StringLiterals;

namespace {

enum class Outcome {
    Ok,
    Auth,
    Client,
    Server,
    Contract,
    Network
};

// Rethrowing is the only portable way to learn the type behind an exception_ptr. A null pointer
// means success. There is no catch-all, so an exception outside these five types leaves this
// function and fails the test instead of being counted as a known outcome.
Outcome classify(const std::exception_ptr& failure)
{
    if (!failure)
        return Outcome::Ok;
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException&) {
        return Outcome::Auth;
    } catch (const ClientErrorException&) {
        return Outcome::Client;
    } catch (const ServerErrorException&) {
        return Outcome::Server;
    } catch (const ContractException&) {
        return Outcome::Contract;
    } catch (const NetworkException&) {
        return Outcome::Network;
    }
}

// The result refers to the exception itself, not to a copy, so the derived type and its details
// survive. The caller's keep shares ownership of it and must live as long as the reference is
// used. The failure must not be null, since std::rethrow_exception requires a real exception.
const KernelApiException& asApiFailure(const std::exception_ptr& failure, std::exception_ptr& keep)
{
    keep = failure;
    try {
        std::rethrow_exception(failure);
    } catch (const KernelApiException& e) {
        return e;
    }
}

// The token is captured by value, so the provider gives the same answer at each call. A test that
// needs another token later sets it on the client with setAccessToken. Without a token argument
// the provider returns nullopt.
KernelApiHttpClient makeClient(const TestHttpServer& server, std::optional<QString> token = std::nullopt)
{
    return KernelApiHttpClient(KernelApiConfig::withBase(server.baseUrl()), [token] { return token; });
}

} // namespace

// Lets Outcome be stored in a QVariant, which the test table columns and QFETCH rely on. The macro
// specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Outcome)

class TestKernelApiHttpClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headersInOrder()
    {
        TestHttpServer server;
        server.onJson(u"/v1/x"_s, 200, {});
        auto client = makeClient(server, u"tok"_s);
        // The two calls run one after the other, so the POST is recorded as request 0 and the GET
        // as request 1.
        run(client.postJson(u"/v1/x"_s, QJsonObject { { u"a"_s, 1 } }));
        run(client.getJson(u"/v1/x"_s));
        QCOMPARE(server.requests().size(), 2);

        const auto& post = server.requests()[0];
        QCOMPARE(post.method, "POST");
        QCOMPARE(post.header("Accept"), "application/json");
        QCOMPARE(post.header("Content-Type"), "application/json; charset=utf-8");
        QCOMPARE(post.header("Authorization"), "Bearer tok");
        QCOMPARE(post.json().value(u"a").toInt(), 1);
        QList<QByteArray> order;
        // The network stack adds headers of its own, such as Host, so only the three set by the
        // client are collected. Comparing the whole list checks their order and also that none is
        // missing or sent twice.
        for (const auto& [name, value] : post.headers) {
            if (name == "Accept" || name == "Content-Type" || name == "Authorization")
                order.append(name);
        }
        QCOMPARE(order, (QList<QByteArray> { "Accept", "Content-Type", "Authorization" }));

        const auto& get = server.requests()[1];
        // A GET carries no body, so it must not announce a content type either.
        QVERIFY(!get.hasHeader("Content-Type"));
        QVERIFY(get.body.isEmpty());
    }

    void noAuthorizationWithoutToken_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("none") << std::optional<QString>();
        // A token that is present but empty counts as no token; otherwise the header would read
        // "Bearer" with nothing after it.
        QTest::newRow("empty") << std::optional<QString>(QString());
    }
    void noAuthorizationWithoutToken()
    {
        QFETCH(std::optional<QString>, token);
        TestHttpServer server;
        server.onJson(u"/v1/x"_s, 200, {});
        auto client = makeClient(server, token);
        run(client.postJson(u"/v1/x"_s));
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(!server.requests()[0].hasHeader("Authorization"));
        QVERIFY(!server.requests()[0].hasHeader("Content-Type")); // no body, no JSON type
        // A token set on the client wins over the provider, which still returns none here, and it
        // applies from the next request on.
        client.setAccessToken(u"later"_s);
        run(client.getJson(u"/v1/x"_s));
        QCOMPARE(server.requests()[1].header("Authorization"), "Bearer later");
    }

    // Rows pair a raw answer with the failure it must become. The status decides the kind, with
    // one exception: a code that starts with "auth." turns another client error into an Auth one.
    // Code and message come from the error body when it is well formed, and otherwise fall back to
    // kernel_api.unknown and "HTTP" with the status.
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        const QByteArray json = "application/json";
        // The nested form, with code and message inside an error object. The flat form used in
        // other rows has the code directly under "error" and the message beside it.
        const QByteArray nested = R"({"error":{"code":"quota","message":"Over quota","retryable":false,"trace_id":"t"}})";
        QTest::newRow("200 object") << 200 << QByteArray(R"({"a":1})") << json << Outcome::Ok << u""_s << u""_s;
        // An empty body with a success status is not a broken answer: it still has to give a
        // value, as the 204 row does without a content type.
        QTest::newRow("200 empty") << 200 << QByteArray() << json << Outcome::Ok << u""_s << u""_s;
        QTest::newRow("204") << 204 << QByteArray() << QByteArray() << Outcome::Ok << u""_s << u""_s;
        // An array is valid JSON but not an object, so it breaks the contract even though the
        // status is 200.
        QTest::newRow("200 array") << 200 << QByteArray("[1]") << json << Outcome::Contract
                                   << u"kernel_api.unknown"_s << u"expected JSON object body"_s;
        // The expected text ends after "got: " because the messages are compared by their
        // beginning; what follows depends on the body.
        QTest::newRow("200 not json") << 200 << QByteArray("<html>") << json << Outcome::Contract
                                      << u"kernel_api.unknown"_s << u"expected JSON object, got: "_s;
        QTest::newRow("401 no body") << 401 << QByteArray() << json << Outcome::Auth
                                     << u"kernel_api.unknown"_s << u"HTTP 401"_s;
        // A 403 is an Auth failure whatever its code says, while the same body with a 409 below is
        // a Client failure.
        QTest::newRow("403 any code") << 403 << nested << json << Outcome::Auth << u"quota"_s << u"Over quota"_s;
        QTest::newRow("409 auth. code")
            << 409 << QByteArray(R"({"error":"auth.locked","message":"Locked"})") << json << Outcome::Auth
            << u"auth.locked"_s << u"Locked"_s;
        QTest::newRow("409 other code") << 409 << nested << json << Outcome::Client << u"quota"_s << u"Over quota"_s;
        QTest::newRow("429 flat") << 429 << QByteArray(R"({"error":"rate_limited","message":"Slow down"})") << json
                                  << Outcome::Client << u"rate_limited"_s << u"Slow down"_s;
        QTest::newRow("423") << 423 << QByteArray() << json << Outcome::Client << u"kernel_api.unknown"_s << u"HTTP 423"_s;
        QTest::newRow("500 html") << 500 << QByteArray("<html>oops</html>") << QByteArray("text/html")
                                  << Outcome::Server << u"kernel_api.unknown"_s << u"HTTP 500"_s;
        QTest::newRow("503 envelope") << 503 << nested << json << Outcome::Server << u"quota"_s << u"Over quota"_s;
        // One field of the wrong type discards the whole envelope: the readable code "x" and
        // message "m" are not used, and the status text takes their place.
        QTest::newRow("retryable not boolean")
            << 400 << QByteArray(R"({"error":"x","message":"m","retryable":"yes"})") << json << Outcome::Client
            << u"kernel_api.unknown"_s << u"HTTP 400"_s;
        QTest::newRow("nested code not string")
            << 400 << QByteArray(R"({"error":{"code":1,"message":"m"}})") << json << Outcome::Client
            << u"kernel_api.unknown"_s << u"HTTP 400"_s;
        QTest::newRow("flat message missing") << 400 << QByteArray(R"({"error":"x"})") << json << Outcome::Client
                                              << u"kernel_api.unknown"_s << u"HTTP 400"_s;
        // A status that is neither a success nor 401, 403 or 5xx ends up as a Client failure, even
        // below 400.
        QTest::newRow("3xx reaching the client") << 304 << QByteArray() << QByteArray() << Outcome::Client
                                                 << u"kernel_api.unknown"_s << u"HTTP 304"_s;
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(Outcome, outcome);
        QFETCH(QString, code);
        QFETCH(QString, message);

        TestHttpServer server;
        server.onRaw(u"/v1/x"_s, status, body, contentType);
        auto client = makeClient(server);
        const auto [value, failure] = run(client.getJson(u"/v1/x"_s));
        QCOMPARE(classify(failure), outcome);
        // Success has to be handled first, because asApiFailure below needs a failure that is not
        // null.
        if (outcome == Outcome::Ok) {
            QVERIFY(value);
            return;
        }
        std::exception_ptr keep;
        const KernelApiException& e = asApiFailure(failure, keep);
        QCOMPARE(e.code(), code);
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        // A contract failure is about the body, so it carries no status; the other kinds report
        // the status that the server sent.
        if (outcome != Outcome::Contract)
            QCOMPARE(e.statusCode(), std::optional<int>(status));
        else
            QCOMPARE(e.statusCode(), std::nullopt);
    }

    // Without an envelope the code falls back to kernel_api.unknown. The status in brackets
    // appears only when the exception has one, so the contract failure ends at the parenthesis.
    void textForm()
    {
        const AuthException e(u"HTTP 401"_s, std::nullopt, 401);
        QCOMPARE(e.toString(), u"AuthException(kernel_api.unknown: HTTP 401) [HTTP 401]"_s);
        const ContractException c(u"expected JSON object body"_s);
        QCOMPARE(c.toString(), u"ContractException(kernel_api.unknown: expected JSON object body)"_s);
        const KernelApiErrorEnvelope envelope { u"email_already_registered"_s, u"taken"_s };
        QCOMPARE(envelope.toString(), u"KernelApiError(email_already_registered: taken)"_s);
    }

    void charsets_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("name");
        // The same name arrives in different bytes: C3 A9 is é in UTF-8, while the single byte E9
        // is é in Latin-1. A wrong choice of charset would change the name or make the body
        // unreadable.
        QTest::newRow("json without charset is UTF-8") << QByteArray("{\"n\":\"Jos\xc3\xa9\"}") << QByteArray("application/json") << u"José"_s;
        QTest::newRow("declared latin-1") << QByteArray("{\"n\":\"Jos\xe9\"}") << QByteArray("application/json; charset=ISO-8859-1") << u"José"_s;
        QTest::newRow("quoted utf-8") << QByteArray("{\"n\":\"\xe4\xbd\xa0\"}") << QByteArray("application/json; charset=\"utf-8\"") << u"你"_s;
        // The default depends on the media type: without a charset, JSON is read as UTF-8 but text
        // as Latin-1. The body is parsed as JSON in spite of its text type.
        QTest::newRow("text without charset is latin-1") << QByteArray("{\"n\":\"Jos\xe9\"}") << QByteArray("text/plain") << u"José"_s;
    }
    void charsets()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, name);
        TestHttpServer server;
        server.onRaw(u"/v1/x"_s, 200, body, contentType);
        auto client = makeClient(server);
        const auto [value, failure] = run(client.getJson(u"/v1/x"_s));
        QVERIFY(!failure);
        QCOMPARE(value->value(u"n").toString(), name);
    }

    void refreshAndRepeatOnce()
    {
        TestHttpServer server;
        int refreshes = 0;
        // Only the new token is accepted, so the first request with "stale" gets a 401 and the
        // repeat can succeed only if it carries the token that the callback returned.
        server.on(u"/v1/sessions"_s, [](const TestHttpServer::Recorded& r, QHttpServerResponder&& responder) {
            if (r.header("Authorization") == "Bearer fresh")
                responder.write(QJsonDocument(QJsonObject { { u"ok"_s, true } }));
            else
                responder.write(QHttpServerResponder::StatusCode::Unauthorized);
        });
        // This path refuses any token, so the repeat fails as well.
        server.onJson(u"/v1/always401"_s, 401, nestedEnvelope(u"token_expired"_s, u"Expired"_s));
        auto client = makeClient(server, u"stale"_s);
        client.registerRefreshCallback([&refreshes]() -> QCoro::Task<std::optional<QString>> {
            ++refreshes;
            co_return u"fresh"_s;
        });

        const auto [value, failure] = run(client.getJson(u"/v1/sessions"_s));
        QVERIFY(!failure);
        QCOMPARE(value->value(u"ok").toBool(), true);
        QCOMPARE(refreshes, 1);
        // Two requests and one refresh: the refused one, then the repeat.
        QCOMPARE(server.count(u"/v1/sessions"_s), 2);

        // A repeat answered 401 again is final: no second refresh.
        client.setAccessToken(u"stale"_s);
        // The counter starts again so that the check below sees only the refreshes of the second
        // call.
        refreshes = 0;
        const auto [_, failure2] = run(client.getJson(u"/v1/always401"_s));
        QCOMPARE(classify(failure2), Outcome::Auth);
        QCOMPARE(refreshes, 1);
        QCOMPARE(server.count(u"/v1/always401"_s), 2);
        std::exception_ptr keep;
        // The caller gets the error from the server's body, not a failure about the refresh.
        QCOMPARE(asApiFailure(failure2, keep).code(), u"token_expired"_s);
    }

    // An id from the command line or a server reaches the server as one segment of the
    // conversation's path, however it is made.
    void idsReachTheServerAsOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("climbing to the admin endpoint") << u"../../admin/identities/X?x="_s;
        QTest::newRow("query and fragment") << u"s1?limit=1#x"_s;
        QTest::newRow("encoded slash") << u"..%2F..%2Fme"_s;
    }
    void idsReachTheServerAsOneSegment()
    {
        QFETCH(QString, id);
        // A bare listener reads the request line exactly as it crossed the wire.
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost));
        // The request may arrive in several pieces, so they are gathered here and the answer waits
        // for the blank line that ends the head.
        QByteArray head;
        connect(&raw, &QTcpServer::newConnection, this, [&raw, &head] {
            QTcpSocket* socket = raw.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, &head] {
                head += socket->readAll();
                if (head.contains("\r\n\r\n"))
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            });
        });
        KernelApiHttpClient client(
            KernelApiConfig::withBase(u"http://127.0.0.1:%1"_s.arg(raw.serverPort())), [] { return u"member-token"_s; });
        const auto [_, failure] = run(client.getJson(KernelApiEndpoints::sessionTranscript(id)));
        // The listener's 404 comes back as a Client failure, which shows that the request was sent
        // and answered, not refused while the path was built.
        QCOMPARE(classify(failure), Outcome::Client);

        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        // Method, target and version. An unescaped space in the id would add a part.
        QCOMPARE(requestLine.size(), 3);
        const QByteArray target = requestLine[1];
        // The first question mark must be the one that starts the client's own query. With the id
        // "s1?limit=1#x" sent raw, the query would begin inside the id and this would differ.
        QCOMPARE(target.mid(target.indexOf('?')), QByteArray("?limit=50"));
        const QList<QByteArray> segments = target.left(target.indexOf('?')).split('/');
        // "/v1/sessions/<id>/transcript" splits into an empty part before the first slash, then
        // v1, sessions, the id and transcript. A raw slash in the id would give more than five.
        QCOMPARE(segments.size(), 5);
        QCOMPARE(segments[2], QByteArray("sessions"));
        // Decoding once must return the exact id. For "..%2F..%2Fme" that works only if its
        // percent signs were escaped to %25 on the way out.
        QCOMPARE(QUrl::fromPercentEncoding(segments[3]), id);
        QCOMPARE(segments[4], QByteArray("transcript"));
    }

    // The answer is read only up to the client's limit, whether the server declares its
    // length or just keeps sending.
    void answersOverTheSizeLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<Outcome>("outcome");
        // Must stay equal to the maxReplyBytes set in the test method, since the rows are placed
        // exactly at this limit and one byte above it.
        constexpr int limit = 64 * 1024;
        QTest::newRow("at the limit, declared") << limit << true << Outcome::Ok;
        // Without a Content-Length the body ends when the connection closes, so the client cannot
        // know the size beforehand and has to count while it reads.
        QTest::newRow("at the limit, until close") << limit << false << Outcome::Ok;
        QTest::newRow("one byte over, declared") << limit + 1 << true << Outcome::Contract;
        QTest::newRow("one byte over, until close") << limit + 1 << false << Outcome::Contract;
        QTest::newRow("far over, until close") << 64 * limit << false << Outcome::Contract;
    }
    void answersOverTheSizeLimit()
    {
        QFETCH(int, size);
        QFETCH(bool, declared);
        QFETCH(Outcome, outcome);
        const QByteArray prefix = "{\"pad\":\"";
        // Builds valid JSON of exactly the wanted size. The prefix takes 8 bytes and the closing
        // quote and brace take 2, so 65536 bytes hold 65526 letters. A body over the limit is
        // therefore refused for its size alone, not for its syntax.
        const QByteArray body = prefix + QByteArray(size - prefix.size() - 2, 'x') + "\"}";
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost));
        connect(&raw, &QTcpServer::newConnection, this, [&raw, &body, declared] {
            QTcpSocket* socket = raw.nextPendingConnection();
            // Shared because the lambda runs again for each piece that arrives and must find the
            // earlier ones; it is freed together with the connection.
            auto head = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, head, &body, declared] {
                *head += socket->readAll();
                if (!head->contains("\r\n\r\n"))
                    return;
                QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
                if (declared)
                    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
                socket->write(answer + "\r\n" + body);
                // Closes only after the queued bytes are written. For the rows without a declared
                // length, this close is also what marks the end of the body.
                socket->disconnectFromHost();
            });
        });
        KernelApiConfig config = KernelApiConfig::withBase(u"http://127.0.0.1:%1"_s.arg(raw.serverPort()));
        config.maxReplyBytes = 64 * 1024;
        KernelApiHttpClient client(config, [] { return std::nullopt; });
        const auto [value, failure] = run(client.getJson(u"/v1/sessions"_s));
        QCOMPARE(classify(failure), outcome);
        // The full padding must come back, so an answer at the limit is neither refused nor cut
        // short.
        if (outcome == Outcome::Ok)
            QCOMPARE(value->value(u"pad").toString().size(), size - prefix.size() - 2);
    }

    void authPathsNeverRefresh_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("login") << u"/v1/auth/login"_s;
        QTest::newRow("refresh") << u"/v1/auth/refresh"_s;
        QTest::newRow("me") << u"/v1/auth/me"_s;
    }
    // A 401 from these paths goes straight to the caller: the callback is not run and the request
    // is not repeated. For the refresh path this also keeps a refused refresh from starting
    // another one.
    void authPathsNeverRefresh()
    {
        QFETCH(QString, path);
        TestHttpServer server;
        server.onJson(path, 401, nestedEnvelope(u"invalid_credentials"_s, u"Wrong password"_s));
        auto client = makeClient(server, u"tok"_s);
        int refreshes = 0;
        client.registerRefreshCallback([&refreshes]() -> QCoro::Task<std::optional<QString>> {
            ++refreshes;
            co_return u"fresh"_s;
        });
        // Even with a token set and a callback that would succeed, the count must stay at zero.
        const auto [_, failure] = run(client.postJson(path, QJsonObject {}));
        QCOMPARE(classify(failure), Outcome::Auth);
        QCOMPARE(refreshes, 0);
        QCOMPARE(server.count(path), 1);
    }

    void failedRefreshKeepsFirstAnswer()
    {
        TestHttpServer server;
        server.onJson(u"/v1/sessions"_s, 401, nestedEnvelope(u"token_expired"_s, u"Expired"_s));
        auto client = makeClient(server, u"tok"_s);
        // A callback that returns nullopt means that no new token could be had. The request is
        // then not repeated, and the caller gets the first 401 with its own message.
        client.registerRefreshCallback([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        const auto [_, failure] = run(client.getJson(u"/v1/sessions"_s));
        std::exception_ptr keep;
        const auto& e = asApiFailure(failure, keep);
        QCOMPARE(classify(failure), Outcome::Auth);
        QCOMPARE(e.message(), u"Expired"_s);
        QCOMPARE(server.count(u"/v1/sessions"_s), 1);
    }

    void headTimeout()
    {
        TestHttpServer server;
        server.onNoAnswer(u"/v1/slow"_s);
        KernelApiConfig config = KernelApiConfig::withBase(server.baseUrl());
        // A short limit keeps the test fast; the server takes the request but never answers, so
        // only this limit can end the wait.
        config.requestTimeout = std::chrono::milliseconds(300);
        KernelApiHttpClient client(config, [] { return std::nullopt; });
        const auto [_, failure] = run(client.getJson(u"/v1/slow"_s));
        QCOMPARE(classify(failure), Outcome::Network);
        std::exception_ptr keep;
        QVERIFY(asApiFailure(failure, keep).message().contains(u"request timed out"_s));
    }

    // The limit covers the wait for the head only: a body that trickles in later is read.
    void slowBodyIsNotLimited()
    {
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost));
        connect(&raw, &QTcpServer::newConnection, this, [&raw] {
            QTcpSocket* socket = raw.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                // The head and the first 5 of the 8 declared bytes go out at once, within the
                // limit. The other 3 bytes, "42}", complete the object {"a":42} later.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 8\r\n\r\n{\"a\":");
                // 600 ms is three times the limit of 200 ms, so a timeout that covered the whole
                // answer would fail this test. The socket is the timer's context, so nothing runs
                // if the socket is destroyed first.
                QTimer::singleShot(600, socket, [socket] {
                    socket->write("42}");
                    socket->disconnectFromHost();
                });
            });
        });
        KernelApiConfig config = KernelApiConfig::withBase(u"http://127.0.0.1:%1"_s.arg(raw.serverPort()));
        config.requestTimeout = std::chrono::milliseconds(200);
        KernelApiHttpClient client(config, [] { return std::nullopt; });
        const auto [value, failure] = run(client.getJson(u"/v1/x"_s));
        QVERIFY(!failure);
        QCOMPARE(value->value(u"a").toInt(), 42);
    }

    void droppedAndRefusedConnections()
    {
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost));
        connect(&raw, &QTcpServer::newConnection, this, [&raw] {
            QTcpSocket* socket = raw.nextPendingConnection();
            // Drops the connection after the request has arrived and without sending a byte, so
            // the client has neither a status nor a body to judge.
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->abort(); });
        });
        KernelApiHttpClient dropped(
            KernelApiConfig::withBase(u"http://127.0.0.1:%1"_s.arg(raw.serverPort())), [] { return std::nullopt; });
        QCOMPARE(classify(run(dropped.getJson(u"/v1/x"_s)).second), Outcome::Network);

        const orvane::test::ClosedPort closed;
        const quint16 closedPort = closed.port();
        QVERIFY(closedPort != 0);
        KernelApiHttpClient refused(
            KernelApiConfig::withBase(u"http://127.0.0.1:%1"_s.arg(closedPort)), [] { return std::nullopt; });
        // A refused connection is the same kind of failure as a dropped one. This also covers the
        // DELETE call, which yields no value, so runVoid returns only the failure.
        QCOMPARE(classify(runVoid(refused.deletePath(u"/v1/x"_s))), Outcome::Network);
    }

    void humanize_data()
    {
        // A pointer to the base class lets one column hold different exception types without
        // slicing them, which matters because the text depends on the actual type.
        QTest::addColumn<std::shared_ptr<KernelApiException>>("failure");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        const KernelApiErrorEnvelope envelope { u"x"_s, u"Seat limit reached"_s };
        // A message made only of spaces counts as none, so the user sees the general text and not
        // an empty line.
        const KernelApiErrorEnvelope blank { u"x"_s, u"   "_s };
        QTest::newRow("contract") << std::shared_ptr<KernelApiException>(new ContractException(u"m"_s))
                                  << u"Something went wrong. Please try again."_s << u"出现问题，请稍后重试。"_s;
        // The envelope's message is deliberately present here: for a server failure it is ignored
        // in favour of the fixed text, unlike in the client row below.
        QTest::newRow("server") << std::shared_ptr<KernelApiException>(new ServerErrorException(u"m"_s, envelope, 500))
                                << u"Something went wrong on the server. Try again."_s << u"服务器出现问题，请稍后重试。"_s;
        // The server's own message is shown as it came, so it is the same in both languages.
        QTest::newRow("client with message") << std::shared_ptr<KernelApiException>(new ClientErrorException(u"m"_s, envelope, 409))
                                             << u"Seat limit reached"_s << u"Seat limit reached"_s;
        QTest::newRow("auth blank message") << std::shared_ptr<KernelApiException>(new AuthException(u"m"_s, blank, 401))
                                            << u"Something went wrong. Please try again."_s << u"出现问题，请稍后重试。"_s;
        QTest::newRow("network") << std::shared_ptr<KernelApiException>(new NetworkException(u"m"_s))
                                 << u"Can't reach the server. Check your connection."_s << u"无法连接服务器，请检查网络连接。"_s;
        QTest::newRow("timeout") << std::shared_ptr<KernelApiException>(new TimeoutException(u"m"_s))
                                 << u"Can't reach the server. Check your connection."_s << u"无法连接服务器，请检查网络连接。"_s;
    }
    void humanize()
    {
        QFETCH(std::shared_ptr<KernelApiException>, failure);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // Without localizations the text falls back to English.
        QCOMPARE(humanizeKernelError(*failure, nullptr), english);
        QCOMPARE(humanizeKernelError(*failure, &AppLocalizations::english()), english);
        QCOMPARE(humanizeKernelError(*failure, &AppLocalizations::chinese()), chinese);
        // An exception from outside the client's own types still gets the general text, and its
        // what() does not reach the user.
        QCOMPARE(humanizeKernelError(std::runtime_error("x"), &AppLocalizations::chinese()), u"出现问题，请稍后重试。"_s);
    }
};

// No window is needed, only a QCoreApplication, whose event loop the sockets, timers and
// coroutines depend on.
QTEST_GUILESS_MAIN(TestKernelApiHttpClient)
#include "tst_kernel_api_http_client.moc"
