#pragma once

#include "auth_service.h"
#include "http_server.h"

namespace kernel {

class LiveHub;
struct KernelOptions;

// What the REST routes work with; everything lives as long as the server.
struct KernelContext {
    KernelStore& store;
    AuthService& auth;
    LiveHub& hub;
    const KernelOptions& options;
};

using AuthedHandler = std::function<HttpReply(const HttpRequestData&, const Principal&)>;
using AuthedAsyncHandler
    = std::function<void(const HttpRequestData&, const Principal&, const Respond&)>;

// Wraps a handler that needs a signed-in caller; others get 401 with the envelope.
[[nodiscard]] KernelHttpServer::Handler authed(KernelContext& context, AuthedHandler handler);
// The same for a handler that answers later (password hashing).
[[nodiscard]] KernelHttpServer::AsyncHandler authedAsync(
    KernelContext& context, AuthedAsyncHandler handler);
// An answer's timestamps: ISO 8601 in UTC with milliseconds, so that they sort as text.
[[nodiscard]] QString isoTime(qint64 ms);
// "limit" of a list query: absent → fallback, above max → max; invalid → nothing and a 400.
[[nodiscard]] std::optional<int> readLimit(
    const QUrlQuery& query, int fallback, int max, HttpReply& error);

void registerAuthRoutes(KernelHttpServer& server, KernelContext& context);
void registerAccountRoutes(KernelHttpServer& server, KernelContext& context);
void registerSessionRoutes(KernelHttpServer& server, KernelContext& context);
void registerAdminRoutes(KernelHttpServer& server, KernelContext& context);

} // namespace kernel
