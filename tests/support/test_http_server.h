/*
 * Serves requests from a table of handlers keyed by path and keeps a copy of each request for
 * later checks. The base class calls handleRequest, which records the request, looks up its path
 * and passes the handler a responder. With no handler for the path it returns false, and
 * missingHandler answers 404. The work happens in the event loop, so a test has to keep that
 * running while it waits for an answer.
 */
#pragma once

#include <QAbstractHttpServer>
#include <QHash>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTimer>

#include <functional>
#include <memory>

namespace orvane::test {

/// A real HTTP server on loopback whose routes each test sets up; it records every request.
class TestHttpServer : public QAbstractHttpServer {
public:
    struct Recorded {
        QByteArray method;
        QString path;
        QString query;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // Names match in any letter case and the first match wins. A missing header and an empty
        // one both give an empty array; hasHeader tells them apart.
        [[nodiscard]] QByteArray header(const QByteArray& name) const
        {
            for (const auto& [key, value] : headers) {
                if (key.compare(name, Qt::CaseInsensitive) == 0)
                    return value;
            }
            return {};
        }
        [[nodiscard]] bool hasHeader(const QByteArray& name) const
        {
            for (const auto& header : headers) {
                if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        }
        // A body that is not a JSON object, such as an array or broken text, gives an empty
        // object.
        [[nodiscard]] QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    };
    using Handler = std::function<void(const Recorded&, QHttpServerResponder&&)>;

    TestHttpServer()
    {
        // Port 0 asks the system for a free port, and listen returns the one it got, so servers in
        // parallel tests do not clash.
        m_port = listen(QHostAddress::LocalHost, 0);
    }

    [[nodiscard]] QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    [[nodiscard]] quint16 port() const { return m_port; }

    // Setting a path again replaces its handler, so a test can change the answer midway. The query
    // plays no part in the match: a request for /a?x=1 goes to the handler of /a, whatever its
    // method.
    void on(const QString& path, Handler handler) { m_handlers.insert(path, std::move(handler)); }

    /// Answers with a JSON object and a status.
    void onJson(const QString& path, int status, const QJsonObject& body)
    {
        // The status and the body are captured by value because the handler runs long after this
        // call has returned.
        on(path, [status, body](const Recorded&, QHttpServerResponder&& responder) {
            responder.write(QJsonDocument(body), QHttpServerResponder::StatusCode(status));
        });
    }

    /// Answers with raw bytes, a content type and a status.
    void onRaw(const QString& path, int status, const QByteArray& body, const QByteArray& contentType)
    {
        on(path, [=](const Recorded&, QHttpServerResponder&& responder) {
            responder.write(body, contentType, QHttpServerResponder::StatusCode(status));
        });
    }

    /// Keeps the responder without answering, so the client waits.
    void onNoAnswer(const QString& path)
    {
        on(path, [this](const Recorded&, QHttpServerResponder&& responder) {
            // A parked responder stays here until the server is destroyed; clearRequests does not
            // release it.
            m_parked.push_back(std::make_shared<QHttpServerResponder>(std::move(responder)));
        });
    }

    [[nodiscard]] const QList<Recorded>& requests() const { return m_requests; }
    // Compares the path alone, so a GET and a POST to the same path count as 2.
    [[nodiscard]] int count(const QString& path) const
    {
        int n = 0;
        for (const auto& r : m_requests)
            n += r.path == path ? 1 : 0;
        return n;
    }
    [[nodiscard]] QList<Recorded> requestsTo(const QString& path) const
    {
        QList<Recorded> list;
        for (const auto& r : m_requests) {
            if (r.path == path)
                list.append(r);
        }
        return list;
    }
    // Forgets the records only; the handlers stay in place for the next step of a test.
    void clearRequests() { m_requests.clear(); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        static const QHash<QHttpServerRequest::Method, QByteArray> methods {
            { QHttpServerRequest::Method::Get, "GET" }, { QHttpServerRequest::Method::Post, "POST" },
            { QHttpServerRequest::Method::Patch, "PATCH" }, { QHttpServerRequest::Method::Delete, "DELETE" },
            { QHttpServerRequest::Method::Put, "PUT" }
        };
        // A method outside the table, such as HEAD, is recorded as OTHER. The handler receives
        // this local copy, so it stays valid even if the handler clears the list.
        Recorded recorded { methods.value(request.method(), "OTHER"), request.url().path(),
            request.url().query(), request.headers(), request.body() };
        // Recording comes before the lookup, so requests that end in a 404 are counted as well.
        m_requests.append(recorded);
        const auto it = m_handlers.constFind(recorded.path);
        if (it == m_handlers.cend())
            return false;
        (*it)(recorded, makeResponder(request, socket));
        return true;
    }

    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    quint16 m_port = 0;
    QHash<QString, Handler> m_handlers;
    QList<Recorded> m_requests;
    std::vector<std::shared_ptr<QHttpServerResponder>> m_parked;
};

/// A JSON error envelope in its nested form.
inline QJsonObject nestedEnvelope(const QString& code, const QString& message)
{
    // For the code c and the message m the result is {"error":{"code":"c","message":"m"}}.
    return QJsonObject { { QStringLiteral("error"),
        QJsonObject { { QStringLiteral("code"), code }, { QStringLiteral("message"), message } } } };
}

} // namespace orvane::test
