/*
 * Lets tenant administrators list, create and delete users, reset their passwords and change their
 * roles. A request passes authentication first, then the role check in admin or adminAsync, and
 * then the handler, which looks up any user named in the path through target so that other tenants
 * stay out of reach. Creating a user and resetting a password hash asynchronously, so their
 * callbacks must allow for the store having changed in the meantime.
 */
#include "kernel_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// Builds on the identity JSON that users see of themselves, minus the tenant slug, plus the
// timestamps. A lastLoginMs of 0 means no login is recorded, and the field is then absent.
QJsonObject adminJson(const IdentityRecord& identity) {
    QJsonObject out = AuthService::identityJson(identity);
    out.remove(u"tenant_slug"_s);
    out.insert(u"created_at"_s, isoTime(identity.createdMs));
    if (identity.lastLoginMs > 0)
        out.insert(u"last_login_at"_s, isoTime(identity.lastLoginMs));
    return out;
}

// The match is exact, so "User" or " user" is refused. Both routes that set a role rely on this
// check before storing the string.
bool assignableRole(const QString& role) {
    return role == u"user"_s || role == u"tenant_admin"_s;
}

HttpReply forbidden() {
    return HttpReply::error(403, u"forbidden"_s, u"Administrators only"_s);
}

HttpReply notFound() {
    return HttpReply::error(404, u"identity_not_found"_s, u"No such user"_s);
}

// Administrators only; and the target must be in the administrator's own tenant.
AuthedHandler admin(AuthedHandler inner) {
    // Checks the role only. The tenant of the target is checked by target, which each handler with
    // an id in its path must call itself.
    return [inner = std::move(inner)](const HttpRequestData& request, const Principal& who) {
        return who.isAdmin() ? inner(request, who) : forbidden();
    };
}

// The asynchronous twin of admin: a refusal has to go through respond, since there is no return
// value to carry it.
AuthedAsyncHandler adminAsync(AuthedAsyncHandler inner) {
    return [inner = std::move(inner)](
               const HttpRequestData& request, const Principal& who, const Respond& respond) {
        if (!who.isAdmin())
            return respond(forbidden());
        inner(request, who, respond);
    };
}

// Administrators may set any non-empty password; only its length is bounded.
std::optional<HttpReply> refuseEmptyPassword(const QString& password) {
    if (password.isEmpty() || password.size() > 1024)
        return HttpReply::error(400, u"weak_password"_s, u"The password must not be empty"_s);
    return std::nullopt;
}

HttpReply emailTaken() {
    return HttpReply::error(
        409, u"email_already_registered"_s, u"This email is already registered"_s);
}

// Gives the same empty result for an unknown id and for one in another tenant, so callers answer
// both with the same 404 and do not reveal that the id exists elsewhere.
std::optional<IdentityRecord> target(KernelStore& store, const QString& id, const Principal& who) {
    auto identity = store.identityById(id);
    if (!identity || identity->tenantId != who.identity.tenantId)
        return std::nullopt;
    return identity;
}

} // namespace

void registerAdminRoutes(KernelHttpServer& server, KernelContext& context) {
    KernelStore& store = context.store;
    AuthService& auth = context.auth;

    server.route(u"GET"_s, u"/v1/admin/identities"_s,
        authed(context, admin([&store](const HttpRequestData&, const Principal& who) {
            QJsonArray list;
            for (const IdentityRecord& identity : store.identitiesOfTenant(who.identity.tenantId))
                list.append(adminJson(identity));
            return HttpReply::json(QJsonObject { { u"identities"_s, list } });
        })));

    server.routeAsync(u"POST"_s, u"/v1/admin/identities"_s,
        authedAsync(context,
            adminAsync([&store, &auth](const HttpRequestData& request, const Principal& who,
                           const Respond& respond) {
                HttpReply error;
                auto body = BodyFields::parse(request.body, error);
                if (!body)
                    return respond(error);
                const auto email = body->string(u"email"_s, true);
                const auto password = body->string(u"initial_password"_s, true);
                const auto name = body->string(u"display_name"_s, false);
                const auto role = body->string(u"role"_s, true);
                if (!body->ok())
                    return respond(body->error());
                const QString normalized = email->trimmed().toLower();
                if (!AuthService::validEmail(normalized))
                    return respond(HttpReply::error(
                        400, u"invalid_email"_s, u"Enter a valid email address"_s));
                if (auto refused = refuseEmptyPassword(*password))
                    return respond(*refused);
                if (!assignableRole(*role))
                    return respond(HttpReply::error(400, u"invalid_role"_s,
                        u"\"role\" must be \"user\" or \"tenant_admin\""_s));
                // An early answer that saves hashing a password for nothing. It does not reserve
                // the address, which is why the insert below can still fail.
                if (store.identityByEmail(normalized))
                    return respond(emailTaken());
                IdentityRecord identity;
                identity.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                // The tenant comes from the administrator, not from the body, so an account can
                // only be created in the caller's own tenant.
                identity.tenantId = who.identity.tenantId;
                identity.tenantSlug = who.identity.tenantSlug;
                identity.email = normalized;
                // The name is optional, and a longer one is cut to 100 characters here, whereas
                // PATCH /v1/me refuses it.
                if (name && !name->trimmed().isEmpty())
                    identity.displayName = name->trimmed().left(100);
                identity.role = *role;
                // The callback runs after this handler has returned, so it holds its own copies of
                // identity and respond. It is mutable because it fills in the hash and creation
                // time on its copy.
                auth.hashPasswordThen(
                    *password, respond, [&store, identity, respond](const QString& hash) mutable {
                        identity.passwordHash = hash;
                        identity.createdMs = QDateTime::currentMSecsSinceEpoch();
                        // The same e-mail may have been taken while the password was hashed.
                        if (!store.insertIdentity(identity))
                            return respond(emailTaken());
                        respond(HttpReply::json(adminJson(identity), 201));
                    });
            })));

    server.route(u"DELETE"_s, u"/v1/admin/identities/{}"_s,
        authed(
            context, admin([&store, &auth](const HttpRequestData& request, const Principal& who) {
                // args[0] is the part of the path matched by {}.
                const auto identity = target(store, request.args[0], who);
                if (!identity)
                    return notFound();
                // Compared after the lookup, with the stored id, so this route cannot remove the
                // administrator who is calling it.
                if (identity->id == who.identity.id)
                    return HttpReply::error(
                        409, u"cannot_delete_self"_s, u"You can't delete your own account"_s);
                // Sessions are revoked first, then the identity is deleted at once, without the
                // grace period that DELETE /v1/me gives.
                auth.revokeAll(identity->id);
                store.deleteIdentity(identity->id);
                return HttpReply::noContent();
            })));

    server.routeAsync(u"POST"_s, u"/v1/admin/identities/{}/password"_s,
        authedAsync(context,
            adminAsync([&store, &auth](const HttpRequestData& request, const Principal& who,
                           const Respond& respond) {
                const auto identity = target(store, request.args[0], who);
                if (!identity)
                    return respond(notFound());
                HttpReply error;
                auto body = BodyFields::parse(request.body, error);
                if (!body)
                    return respond(error);
                const auto password = body->string(u"new_password"_s, true);
                if (!body->ok())
                    return respond(body->error());
                if (auto refused = refuseEmptyPassword(*password))
                    return respond(*refused);
                // Captures the id and the principal by value, since the locals here are gone when
                // the hash is ready. The lookup is then repeated with the same tenant check, and
                // only a target that still exists gets the new hash.
                auth.hashPasswordThen(*password, respond,
                    [&store, id = identity->id, who, respond](const QString& hash) {
                        // Deleted while its password was hashed: nothing was reset.
                        if (!target(store, id, who))
                            return respond(notFound());
                        store.setPasswordHash(id, hash);
                        respond(HttpReply::noContent());
                    });
            })));

    server.route(u"POST"_s, u"/v1/admin/identities/{}/role"_s,
        authed(context, admin([&store](const HttpRequestData& request, const Principal& who) {
            const auto identity = target(store, request.args[0], who);
            if (!identity)
                return notFound();
            HttpReply error;
            auto body = BodyFields::parse(request.body, error);
            if (!body)
                return error;
            const auto role = body->string(u"role"_s, true);
            if (!body->ok())
                return body->error();
            // Body and role are checked before the own-role rule, so an administrator who sends an
            // unknown role for themselves gets 400, not 409.
            if (!assignableRole(*role))
                return HttpReply::error(
                    400, u"invalid_role"_s, u"\"role\" must be \"user\" or \"tenant_admin\""_s);
            // Refused even when the role sent is the one already held. An administrator therefore
            // cannot demote themselves by this route.
            if (identity->id == who.identity.id)
                return HttpReply::error(
                    409, u"cannot_change_own_role"_s, u"You can't change your own role"_s);
            store.setRole(identity->id, *role);
            // Fetched again so that the reply shows the stored role; the identity read above still
            // has the old one.
            return HttpReply::json(adminJson(*store.identityById(identity->id)));
        })));
}

} // namespace kernel
