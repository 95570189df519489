/*
 * Answers REST requests and passes WebSocket upgrades on "/ws" to the hub, all on one listening
 * port. handleRequest checks the body, lets an optional scenario delay or replace the answer, and
 * then dispatch matches the path against the route table and calls the handler. Replies go through
 * write, which formats the HTTP response by hand. Routes and TLS settings need to be in place
 * before start, and the hub, options and any scenario are held by reference or pointer, so they
 * must outlive the server.
 */
#include "http_server.h"

#include "connection_guard.h"
#include "kernel_options.h"
#include "live_hub.h"
#include "scenario.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

QString methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return u"GET"_s;
    case QHttpServerRequest::Method::Post:
        return u"POST"_s;
    case QHttpServerRequest::Method::Patch:
        return u"PATCH"_s;
    case QHttpServerRequest::Method::Delete:
        return u"DELETE"_s;
    case QHttpServerRequest::Method::Put:
        return u"PUT"_s;
    case QHttpServerRequest::Method::Head:
        return u"HEAD"_s;
    case QHttpServerRequest::Method::Options:
        return u"OPTIONS"_s;
    // A route registered under another method name does not match "OTHER", so such requests end as
    // 405 or 404 in dispatch.
    default:
        return u"OTHER"_s;
    }
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 421:
        return "Misdirected Request";
    case 423:
        return "Locked";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    // Clients go by the number, so a status missing from this list still works with the
    // placeholder phrase.
    default:
        return "Status";
    }
}

bool isUpgrade(const QHttpServerRequest& request) {
    return request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

// JSON, with or without parameters such as a charset. Browsers may send a few other types across
// origins without asking first; those are never read as JSON.
bool isJsonContentType(const QByteArray& value) {
    // Splitting an empty value still yields one empty element, so constFirst is valid when the
    // header is absent and the result is false. "Application/JSON; charset=utf-8" passes;
    // "application/problem+json" does not.
    const QByteArray type = value.split(';').constFirst().trimmed().toLower();
    return type == "application/json";
}

} // namespace

KernelHttpServer::KernelHttpServer(
    LiveHub& hub, Scenario* scenario, const KernelOptions& options, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_hub(hub)
    , m_scenario(scenario)
    , m_options(options) {
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this,
        &KernelHttpServer::acceptWebSockets);
}

// Empty segments are dropped, so "/a/b" and "/a/b/" register the same pattern. Routes are tried in
// the order they were added, so a literal segment must be registered before a "{}" that would also
// match it.
void KernelHttpServer::route(const QString& method, const QString& pattern, Handler handler) {
    m_routes.append(
        Route { method, pattern.split(u'/', Qt::SkipEmptyParts), std::move(handler), {} });
}

void KernelHttpServer::routeAsync(
    const QString& method, const QString& pattern, AsyncHandler handler) {
    // Exactly one of the two handler slots is filled; dispatch looks at this one first to tell the
    // kinds apart.
    m_routes.append(
        Route { method, pattern.split(u'/', Qt::SkipEmptyParts), {}, std::move(handler) });
}

quint16 KernelHttpServer::start(const QHostAddress& address, quint16 port) {
    QTcpServer* server = nullptr;
    if (m_tls) {
        auto* tlsServer = new GuardedSslServer(m_options, this);
        tlsServer->setSslConfiguration(*m_tls);
        server = tlsServer;
    } else {
        server = new GuardedTcpServer(m_options, this);
    }
    // Listening comes before bind, so a failed attempt can be deleted without the HTTP server ever
    // having known of it. With port 0 the system picks a free port, which is why the return value
    // is read back from the server.
    if (!server->listen(address, port)) {
        delete server;
        return 0;
    }
    bind(server);
    return server->serverPort();
}

void KernelHttpServer::acceptWebSockets() {
    // Empties the whole queue, since more than one socket may be waiting when the signal is
    // handled. Ownership moves to the hub on adopt; a refused socket is destroyed at the end of
    // its pass.
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket)
            continue;
        // The upgrade was only accepted for "/ws", but the server hands out every upgraded
        // socket: check again here rather than trust that.
        if (socket->requestUrl().path() != u"/ws"_s) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            continue;
        }
        m_hub.adopt(std::move(socket));
    }
}

bool KernelHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QString path = request.url().path();
    if (isUpgrade(request)) {
        // Writing nothing lets the server hand the socket over to the WebSocket side.
        return path == u"/ws"_s;
    }

    // Reached by plain requests alone, as upgrades have returned above. A socket may have no
    // guard.
    if (ConnectionGuard* guard = ConnectionGuard::of(socket))
        guard->requestCompleted();

    // Everything needed later is copied out, because the request object is not valid once this
    // function returns and a delayed answer still needs the data.
    HttpRequestData data;
    data.method = methodName(request.method());
    data.path = path;
    data.query = request.query();
    data.body = request.body();
    data.authorization = request.value("authorization");

    // A body of exactly the limit is accepted. This and the content type check come before the
    // scenario is asked, so a refused request does not take a scripted fault.
    if (data.body.size() > m_options.maxBodyBytes) {
        write(socket,
            HttpReply::error(413, u"payload_too_large"_s,
                u"Request bodies are limited to %1 bytes"_s.arg(m_options.maxBodyBytes)));
        return true;
    }
    // Requests without a body need no content type, so a plain GET or DELETE passes.
    if (!m_options.allowPublic && !data.body.isEmpty()
        && !isJsonContentType(request.value("content-type"))) {
        write(socket,
            HttpReply::error(415, u"unsupported_media_type"_s,
                u"Request bodies must be sent as application/json"_s));
        return true;
    }

    data.peer = socket->peerAddress().toString();

    QPointer<QTcpSocket> target(socket);
    const Respond respond = [target](const HttpReply& reply) {
        // The peer may have gone while the answer was being worked out.
        if (target)
            write(target, reply);
    };
    std::optional<Scenario::RestFault> fault;
    if (m_scenario)
        fault = m_scenario->takeRestFault(data.method, data.path);
    if (!fault) {
        dispatch(data, respond);
        return true;
    }
    // A fault without a reply is a pure delay: with delayMs 300 the real handler runs after 300
    // ms, not before. The lambda is mutable because dispatch writes the path arguments into its
    // own copy of the data.
    auto answer = [this, data, respond, reply = fault->reply]() mutable {
        if (reply)
            respond(*reply);
        else
            dispatch(data, respond);
    };
    if (fault->delayMs <= 0)
        answer();
    else
        QTimer::singleShot(fault->delayMs, this, answer);
    return true;
}

void KernelHttpServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    write(socket, HttpReply::error(404, u"not_found"_s, u"No such endpoint"_s));
}

void KernelHttpServer::dispatch(HttpRequestData& request, const Respond& respond) const {
    const QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts);
    // Remembers that some route had this path, which separates a wrong method (405) from an
    // unknown path (404).
    bool pathKnown = false;
    for (const Route& route : m_routes) {
        if (route.segments.size() != segments.size())
            continue;
        QStringList args;
        bool match = true;
        for (qsizetype i = 0; i < segments.size() && match; ++i) {
            // For example, "/items/{}" against "/items/42" collects "42"; the arguments keep the
            // order of the placeholders.
            if (route.segments[i] == u"{}"_s)
                args.append(segments[i]);
            else
                match = route.segments[i] == segments[i];
        }
        if (!match)
            continue;
        pathKnown = true;
        // Keeps looking, since the same path may be registered again under another method.
        if (route.method != request.method)
            continue;
        request.args = args;
        if (route.async)
            route.async(request, respond);
        else
            respond(route.handler(request));
        return;
    }
    // A plain request to "/ws" arrives here because the upgrade path has already returned, and
    // gets a clearer answer than 404.
    if (request.path == u"/ws"_s)
        respond(HttpReply::error(
            400, u"websocket_required"_s, u"\"/ws\" only accepts WebSocket upgrades"_s));
    else if (pathKnown)
        respond(HttpReply::error(
            405, u"method_not_allowed"_s, u"%1 is not allowed here"_s.arg(request.method)));
    else
        respond(HttpReply::error(404, u"not_found"_s, u"No such endpoint"_s));
}

void KernelHttpServer::write(QTcpSocket* socket, const HttpReply& reply, bool close) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
        + reasonPhrase(reply.status) + "\r\n";
    // A 204 has no body, so it carries no length either. Other replies state their length even
    // when it is 0, since on a connection that stays open the client needs it to find the end.
    if (reply.status != 204) {
        if (!reply.body.isEmpty())
            out += "Content-Type: application/json; charset=utf-8\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    }
    // This just announces the close; ending the connection is left to the caller.
    if (close)
        out += "Connection: close\r\n";
    if (reply.retryAfterSecs > 0)
        out += "Retry-After: " + QByteArray::number(reply.retryAfterSecs) + "\r\n";
    out += "Cache-Control: no-store\r\n\r\n";
    if (reply.status != 204)
        out += reply.body;
    socket->write(out);
}

} // namespace kernel
