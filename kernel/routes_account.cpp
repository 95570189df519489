/*
 * Serves the signed-in user's own account: display name, scheduled deletion, password change and
 * token usage. Each handler is wrapped in authed or authedAsync, so it acts on the identity of the
 * authenticated principal and takes no id from the request. The handlers hold references into the
 * context, which must therefore outlive the server's routes.
 */
#include "kernel_context.h"
#include "kernel_options.h"
#include "usage_periods.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// A limit of 0 or less means unlimited: the "limit" field is then left out, not sent as 0, so
// clients must treat it as optional.
QJsonObject bucket(qint64 used, qint64 limit, const QDateTime& resetAt) {
    QJsonObject out { { u"used"_s, used } };
    if (limit > 0)
        out.insert(u"limit"_s, limit);
    out.insert(u"reset_at"_s, resetAt.toString(Qt::ISODate));
    return out;
}

} // namespace

void registerAccountRoutes(KernelHttpServer& server, KernelContext& context) {
    KernelStore& store = context.store;
    AuthService& auth = context.auth;
    const KernelOptions& options = context.options;

    server.route(u"PATCH"_s, u"/v1/me"_s,
        authed(context, [&store](const HttpRequestData& request, const Principal& who) {
            HttpReply error;
            auto body = BodyFields::parse(request.body, error);
            if (!body)
                return error;
            const auto name = body->string(u"display_name"_s, true);
            if (!body->ok())
                return body->error();
            // Dereferencing name is sound only after the ok() check above. The length is measured
            // after trimming, so surrounding blanks do not count towards the 100.
            const QString trimmed = name->trimmed();
            if (trimmed.size() > 100)
                return HttpReply::error(
                    400, u"invalid_request"_s, u"\"display_name\" is too long"_s);
            // An empty name clears it; the profile then shows the e-mail.
            store.setDisplayName(who.identity.id, trimmed.isEmpty() ? QString() : trimmed);
            // Read again from the store, because who still holds the identity as it was before the
            // update.
            return HttpReply::json(AuthService::identityJson(*store.identityById(who.identity.id)));
        }));

    server.route(u"DELETE"_s, u"/v1/me"_s,
        authed(context, [&store, &auth, &context](const HttpRequestData&, const Principal& who) {
            // Widened before multiplying: a grace of 30 days is 2,592,000 s, and its 2,592,000,000
            // ms would not fit in an int.
            const qint64 purgeAt = QDateTime::currentMSecsSinceEpoch()
                + qint64(context.options.deletionGraceSecs) * 1000;
            // This only records the due time. The maintenance run in main does the purge, at start
            // and on its timer, so it can happen somewhat later than purge_at.
            store.setDeletionScheduled(who.identity.id, purgeAt);
            auth.revokeAll(who.identity.id);
            return HttpReply::json(QJsonObject {
                { u"status"_s, u"scheduled"_s }, { u"purge_at"_s, isoTime(purgeAt) } });
        }));

    server.routeAsync(u"POST"_s, u"/v1/me/password"_s,
        authedAsync(context,
            [&auth](const HttpRequestData& request, const Principal& who, const Respond& respond) {
                HttpReply error;
                auto body = BodyFields::parse(request.body, error);
                if (!body)
                    return respond(error);
                const auto current = body->string(u"current_password"_s, true);
                const auto next = body->string(u"new_password"_s, true);
                if (!body->ok())
                    return respond(body->error());
                // Checked before changePassword, so a weak new password is refused without looking
                // at the current one. From there on changePassword gets respond and gives the
                // answer.
                if (auto weak = AuthService::refuseWeakPassword(*next))
                    return respond(*weak);
                auth.changePassword(who, *current, *next, respond);
            }));

    server.route(u"GET"_s, u"/v1/me/usage"_s,
        authed(context, [&store, &options](const HttpRequestData&, const Principal& who) {
            // One instant serves both buckets, so a request at midnight cannot pair one day's
            // usage with the next day's reset time.
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const QString id = who.identity.id;
            return HttpReply::json(QJsonObject {
                { u"day"_s,
                    bucket(store.usage(id, usage::dayPeriod(now)), options.dailyTokenLimit,
                        usage::dayReset(now)) },
                { u"month"_s,
                    bucket(store.usage(id, usage::monthPeriod(now)), options.monthlyTokenLimit,
                        usage::monthReset(now)) },
            });
        }));
}

} // namespace kernel
