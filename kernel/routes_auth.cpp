/*
 * Holds the authentication wrappers and small helpers that the route files share, and registers
 * the sign-in routes. Login, signup and refresh pass the request straight to AuthService, while
 * logout and "me" go through authed and receive a ready principal.
 */
#include "kernel_context.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace kernel {

// Turns a handler that needs a principal into a plain one. If authentication fails, the reply
// filled in by authenticateRequest is returned and the handler does not run. The context is
// captured by reference and must outlive the route.
KernelHttpServer::Handler authed(KernelContext& context, AuthedHandler handler) {
    return [&context, handler = std::move(handler)](const HttpRequestData& request) {
        HttpReply error;
        const auto principal = context.auth.authenticateRequest(request, error);
        return principal ? handler(request, *principal) : error;
    };
}

KernelHttpServer::AsyncHandler authedAsync(KernelContext& context, AuthedAsyncHandler handler) {
    return [&context, handler = std::move(handler)](
               const HttpRequestData& request, const Respond& respond) {
        HttpReply error;
        const auto principal = context.auth.authenticateRequest(request, error);
        // Must return here: going on would dereference an empty principal and answer a second
        // time.
        if (!principal)
            return respond(error);
        handler(request, *principal, respond);
    };
}

// Formats epoch milliseconds in UTC, so 0 gives 1970-01-01T00:00:00.000Z.
QString isoTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// A missing limit gives the fallback as it is, without applying max. With max 100, "500" becomes
// 100, while "0", "-3" and "abc" give no value and set error to a 400 for the caller to return.
std::optional<int> readLimit(const QUrlQuery& query, int fallback, int max, HttpReply& error) {
    if (!query.hasQueryItem(u"limit"_s))
        return fallback;
    bool ok = false;
    const int limit = query.queryItemValue(u"limit"_s).toInt(&ok);
    if (!ok || limit < 1) {
        error = HttpReply::error(
            400, u"invalid_request"_s, u"\"limit\" must be a positive integer"_s);
        return std::nullopt;
    }
    return std::min(limit, max);
}

void registerAuthRoutes(KernelHttpServer& server, KernelContext& context) {
    AuthService& auth = context.auth;
    server.routeAsync(u"POST"_s, u"/v1/auth/login"_s,
        [&auth](const HttpRequestData& request, const Respond& respond) {
            auth.login(request, respond);
        });
    server.routeAsync(u"POST"_s, u"/v1/auth/signup"_s,
        [&auth](const HttpRequestData& request, const Respond& respond) {
            auth.signup(request, respond);
        });
    server.route(u"POST"_s, u"/v1/auth/refresh"_s,
        [&auth](const HttpRequestData& request) { return auth.refresh(request); });
    server.route(u"POST"_s, u"/v1/auth/logout"_s,
        authed(context, [&auth](const HttpRequestData&, const Principal& principal) {
            return auth.logout(principal);
        }));
    server.route(u"GET"_s, u"/v1/auth/me"_s,
        authed(context, [](const HttpRequestData&, const Principal& principal) {
            return HttpReply::json(AuthService::identityJson(principal.identity));
        }));
}

} // namespace kernel
