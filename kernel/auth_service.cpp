/*
 * Signs accounts up and in, issues and renews their tokens, and decides whom a request belongs to.
 * Sign-in, sign-up and password change check their input first, hand the slow hashing to m_worker,
 * and finish in a callback that reads or writes the store and calls `respond`. Each sign-in
 * creates an auth session; access tokens name it and refresh tokens belong to it, so revoking the
 * session ends both. Since the store can change while a hash is computed, the finishing steps
 * check again what the first steps saw.
 */
#include "auth_service.h"

#include "crypto.h"
#include "kernel_options.h"

#include <QDateTime>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// Wall-clock time in milliseconds since 1970 UTC, the unit of the stored times; token claims use
// seconds.
qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Lengths are QString sizes, so they count UTF-16 units: a character outside the basic plane, such
// as most emoji, counts as two.
constexpr int kMinPasswordLength = 8;
constexpr int kMaxPasswordLength = 1024;
constexpr int kMaxDisplayNameLength = 100;

// The first guesses of anyone trying passwords, lower case.
const QStringList kCommonPasswords {
    u"password"_s,
    u"password1"_s,
    u"password123"_s,
    u"passw0rd"_s,
    u"12345678"_s,
    u"123456789"_s,
    u"1234567890"_s,
    u"87654321"_s,
    u"12341234"_s,
    u"qwertyui"_s,
    u"qwerty123"_s,
    u"qwertyuiop"_s,
    u"asdfghjk"_s,
    u"iloveyou"_s,
    u"abc12345"_s,
    u"abcdefgh"_s,
    u"letmein1"_s,
    u"welcome1"_s,
    u"admin123"_s,
    u"sunshine"_s,
    u"football"_s,
    u"baseball"_s,
    u"princess"_s,
    u"trustno1"_s,
    u"1q2w3e4r"_s,
};

HttpReply unauthorized(const QString& code, const QString& message) {
    return HttpReply::error(401, code, message);
}

} // namespace

AuthService::AuthService(KernelStore& store, const KernelOptions& options, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_options(options)
    , m_worker(options.hashThreads, options.maxHashJobs)
    , m_throttle(options.loginFreeFailures, options.loginBackoffSecs, options.loginBackoffMaxSecs) { }

HttpReply AuthService::busy() {
    return HttpReply::error(
        503, u"busy"_s, u"Too many passwords are being checked; try again in a moment"_s);
}

// Yields the refusal to send, or nothing when the password is acceptable.
std::optional<HttpReply> AuthService::refuseWeakPassword(const QString& password) {
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength)
        return HttpReply::error(400, u"weak_password"_s, u"Passwords need at least 8 characters"_s);
    if (password.trimmed().isEmpty())
        return HttpReply::error(400, u"weak_password"_s, u"A password cannot be only spaces"_s);
    // front() needs a non-empty string, which the length check above ensures. In "aaaaaaaa" the
    // first character occurs 8 times in 8, so it is refused; "Password1" is caught by the list
    // once lowered.
    const bool oneCharacter = password.count(password.front()) == password.size();
    if (oneCharacter || kCommonPasswords.contains(password.toLower()))
        return HttpReply::error(
            400, u"weak_password"_s, u"This password is too easy to guess; choose another"_s);
    return std::nullopt;
}

// Hashes on the calling thread and blocks it; request handlers go through m_worker instead.
QString AuthService::hashPassword(const QString& password) const {
    return crypto::hashPassword(password, m_options.pbkdf2Iterations);
}

// Exactly one side answers the request: when the worker refuses the job, the busy reply is sent
// here and `done` is not used; otherwise `done` has to respond.
void AuthService::hashPasswordThen(
    const QString& password, const Respond& respond, std::function<void(const QString&)> done) {
    // The job carries copies of the password and the iteration count, so it does not reach into
    // this object while it runs.
    std::function<QString()> hash = [secret = password, iterations = m_options.pbkdf2Iterations] {
        return crypto::hashPassword(secret, iterations);
    };
    if (!m_worker.run(std::move(hash), this, std::move(done)))
        respond(busy());
}

// A rough shape check, not a full address grammar: one "@" with something on both sides, no space,
// at most 254 characters. "a@b" passes (at 1, last index 2), "a@" fails because 1 is not below 1,
// and "a@b@c" fails because the first and last "@" differ.
bool AuthService::validEmail(const QString& email) {
    const qsizetype at = email.indexOf(u'@');
    return email.size() <= 254 && at > 0 && at == email.lastIndexOf(u'@') && at < email.size() - 1
        && !email.contains(u' ');
}

QJsonObject AuthService::identityJson(const IdentityRecord& identity) {
    QJsonObject out { { u"id"_s, identity.id }, { u"email"_s, identity.email } };
    // A null name means none was given and the key is left out; an empty but non-null name would
    // still be written.
    if (!identity.displayName.isNull())
        out.insert(u"display_name"_s, identity.displayName);
    out.insert(u"role"_s, identity.role);
    out.insert(u"tenant_id"_s, identity.tenantId);
    if (!identity.tenantSlug.isEmpty())
        out.insert(u"tenant_slug"_s, identity.tenantSlug);
    return out;
}

// Adds a fresh access and refresh token to an existing auth session. The refresh token in the
// reply is its only readable copy, so it cannot be looked up again later.
QJsonObject AuthService::issueTokens(const IdentityRecord& identity, const QString& authSessionId) {
    const qint64 now = nowMs();
    // Rounded up: a token never lives shorter than the stated lifetime ("exp" is in seconds).
    const qint64 exp = (now + qint64(m_options.accessTtlSecs) * 1000 + 999) / 1000;
    // The "sid" claim ties the token to its session, which authenticate() looks up on each use, so
    // a revoked session stops the token before "exp".
    const QJsonObject claims { { u"sub"_s, identity.id }, { u"tid"_s, identity.tenantId },
        { u"role"_s, identity.role }, { u"sid"_s, authSessionId }, { u"iat"_s, now / 1000 },
        { u"exp"_s, exp } };
    const QString refreshToken = crypto::randomToken(32);
    // Only the hash is kept: a leaked database does not hand out live sessions.
    m_store.insertRefreshToken(crypto::sha256Hex(refreshToken), authSessionId, now);
    return QJsonObject {
        { u"access_token"_s, QString::fromLatin1(crypto::signJwt(claims, m_options.jwtSecret)) },
        { u"refresh_token"_s, refreshToken },
        { u"token_type"_s, u"Bearer"_s },
        { u"expires_in"_s, m_options.accessTtlSecs },
    };
}

void AuthService::login(const HttpRequestData& request, const Respond& respond) {
    HttpReply error;
    auto body = BodyFields::parse(request.body, error);
    if (!body)
        return respond(error);
    const auto email = body->string(u"email"_s, true);
    const auto password = body->string(u"password"_s, true);
    const auto restore = body->boolean(u"restore"_s, false);
    // The required fields are dereferenced below, so this check has to come first.
    if (!body->ok())
        return respond(body->error());

    const QString account = email->trimmed();
    const QString peer = request.peer;
    // Asked before any hashing, so a throttled attempt costs no worker job. The wait is in seconds
    // and goes back to the client as the retry delay.
    if (const qint64 wait = m_throttle.waitSecs(account, peer, nowMs()); wait > 0) {
        HttpReply throttled = HttpReply::error(
            429, u"auth_throttled"_s, u"Too many failed sign-ins; try again later"_s);
        throttled.retryAfterSecs = static_cast<int>(wait);
        return respond(throttled);
    }
    const auto identity = m_store.identityByEmail(account);
    // An unknown e-mail costs one hash as well, so that both cases take as long.
    const QString hash = identity ? identity->passwordHash : QString();
    const QString identityId = identity ? identity->id : QString();
    const int iterations = m_options.pbkdf2Iterations;
    // An empty hash stands for an unknown account and yields false after the wasted work, so the
    // empty identityId captured below never reaches finishLogin.
    std::function<bool()> check = [hash, secret = *password, iterations] {
        if (hash.isEmpty()) {
            [[maybe_unused]] const QString wasted = crypto::hashPassword(secret, iterations);
            return false;
        }
        return crypto::verifyPassword(secret, hash);
    };
    std::function<void(const bool&)> done = [this, account, peer, identityId,
                                                restore = restore.value_or(false),
                                                respond](const bool& passwordOk) {
        // Unknown e-mails are counted as failures just like wrong passwords, and both get the same
        // reply, so neither tells whether an account exists. A job refused as busy counts as
        // neither failure nor success.
        if (!passwordOk) {
            m_throttle.failed(account, peer, nowMs());
            return respond(unauthorized(u"invalid_credentials"_s, u"Invalid email or password"_s));
        }
        m_throttle.succeeded(account, peer);
        finishLogin(identityId, restore, respond);
    };
    if (!m_worker.run(std::move(check), this, std::move(done)))
        respond(busy());
}

// Completes a sign-in whose password has already been verified; it checks no password itself, so
// call it only after that.
void AuthService::finishLogin(const QString& identityId, bool restore, const Respond& respond) {
    // Read again: the account may have changed while its password was checked.
    const auto identity = m_store.identityById(identityId);
    if (!identity)
        return respond(unauthorized(u"invalid_credentials"_s, u"Invalid email or password"_s));
    // Zero means no deletion is planned. At time 1000, a date of 900 is overdue and the sign-in
    // fails as for an unknown account, while 1500 is still pending and gives 423 unless `restore`
    // is set. The overdue case comes first, so `restore` cannot bring back an account past its
    // date.
    if (identity->deletionScheduledMs > 0 && identity->deletionScheduledMs <= nowMs()) {
        // Past the date its deletion was promised for: it is gone, whatever the timer says.
        m_store.purgeDueIdentities(nowMs());
        return respond(unauthorized(u"invalid_credentials"_s, u"Invalid email or password"_s));
    }
    if (identity->deletionScheduledMs > 0) {
        if (!restore) {
            return respond(HttpReply::error(
                423, u"account_pending_deletion"_s, u"This account is scheduled for deletion"_s));
        }
        m_store.setDeletionScheduled(identity->id, 0);
    }

    // `identity` was read before the deletion date was cleared, but neither the tokens nor the
    // reply include that date.
    m_store.setLastLogin(identity->id, nowMs());
    QJsonObject out = issueTokens(*identity, m_store.createAuthSession(identity->id, nowMs()));
    out.insert(u"identity"_s, identityJson(*identity));
    respond(HttpReply::json(out));
}

void AuthService::signup(const HttpRequestData& request, const Respond& respond) {
    HttpReply error;
    auto body = BodyFields::parse(request.body, error);
    if (!body)
        return respond(error);
    const auto email = body->string(u"email"_s, true);
    const auto password = body->string(u"password"_s, true);
    const auto displayName = body->string(u"display_name"_s, false);
    if (!body->ok())
        return respond(body->error());

    // Lowered before both the lookup and the insert, so addresses that differ only in case count
    // as one account.
    const QString normalized = email->trimmed().toLower();
    if (!validEmail(normalized))
        return respond(HttpReply::error(400, u"invalid_email"_s, u"Enter a valid email address"_s));
    if (auto weak = refuseWeakPassword(*password))
        return respond(*weak);
    if (displayName && displayName->trimmed().size() > kMaxDisplayNameLength)
        return respond(
            HttpReply::error(400, u"invalid_request"_s, u"\"display_name\" is too long"_s));
    // Spares the hashing when the address is already taken; it does not reserve the address, so
    // finishSignup still has to handle a failed insert.
    if (m_store.identityByEmail(normalized))
        return respond(HttpReply::error(
            409, u"email_already_registered"_s, u"This email is already registered"_s));

    IdentityRecord identity;
    identity.email = normalized;
    if (displayName && !displayName->trimmed().isEmpty())
        identity.displayName = displayName->trimmed();
    // The record travels by value with only e-mail and display name set; finishSignup fills in the
    // rest.
    hashPasswordThen(*password, respond, [this, identity, respond](const QString& passwordHash) {
        finishSignup(identity, passwordHash, respond);
    });
}

void AuthService::changePassword(
    const Principal& who, const QString& current, const QString& next, const Respond& respond) {
    const auto identity = m_store.identityById(who.identity.id);
    if (!identity)
        return respond(unauthorized(u"invalid_token"_s, u"The account no longer exists"_s));
    const int iterations = m_options.pbkdf2Iterations;
    // The new hash, or nothing when the current password is wrong.
    std::function<QString()> work = [stored = identity->passwordHash, current, next, iterations] {
        return crypto::verifyPassword(current, stored) ? crypto::hashPassword(next, iterations)
                                                       : QString();
    };
    // An empty result can only mean a mismatch here, as the worker job hashes the new password
    // only after the current one verified. On success the hash is stored before the sessions are
    // revoked, so whoever signs in again is checked against the new password.
    std::function<void(const QString&)> done
        = [this, id = identity->id, respond](const QString& hash) {
              // Not 401: that would make the client refresh its token and try again.
              if (hash.isEmpty())
                  return respond(HttpReply::error(
                      400, u"password_mismatch"_s, u"Current password is incorrect"_s));
              m_store.setPasswordHash(id, hash);
              revokeAll(id);
              respond(HttpReply::noContent());
          };
    if (!m_worker.run(std::move(work), this, std::move(done)))
        respond(busy());
}

void AuthService::finishSignup(
    IdentityRecord identity, const QString& hash, const Respond& respond) {
    // Id, tenant and role are set here from the options and fixed values, not from the request, so
    // a sign-up cannot choose its own role or tenant.
    identity.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    identity.tenantId = m_store.ensureTenant(m_options.signupTenant);
    identity.tenantSlug = m_options.signupTenant;
    identity.role = u"user"_s;
    identity.passwordHash = hash;
    identity.createdMs = nowMs();
    identity.lastLoginMs = identity.createdMs;
    // A second sign-up with the same e-mail may have finished meanwhile.
    if (!m_store.insertIdentity(identity))
        return respond(HttpReply::error(
            409, u"email_already_registered"_s, u"This email is already registered"_s));
    m_store.setLastLogin(identity.id, identity.lastLoginMs);

    QJsonObject out = issueTokens(identity, m_store.createAuthSession(identity.id, nowMs()));
    out.insert(u"identity"_s, identityJson(identity));
    respond(HttpReply::json(out, 201));
}

// Trades a refresh token for a new pair, once per token. The checks run in order: known token,
// active session, age limits, earlier use, then the account itself. Expiry is tested before the
// token is marked as rotated, so an expired sign-in is reported as such and not as reuse.
HttpReply AuthService::refresh(const HttpRequestData& request) {
    HttpReply error;
    auto body = BodyFields::parse(request.body, error);
    if (!body)
        return error;
    const auto token = body->string(u"refresh_token"_s, true);
    if (!body->ok())
        return body->error();

    const QString hash = crypto::sha256Hex(*token);
    const auto record = m_store.refreshToken(hash);
    if (!record)
        return unauthorized(u"invalid_refresh_token"_s, u"Unknown refresh token"_s);
    if (!m_store.authSessionActive(record->authSessionId))
        return unauthorized(u"session_revoked"_s, u"This session has ended"_s);

    const qint64 now = nowMs();
    // A sign-in ends after a while unused (the current token is as old as the last refresh) and,
    // used or not, some time after it began.
    const bool idle = record->rotatedMs == 0
        && now - record->createdMs > qint64(m_options.sessionIdleSecs) * 1000;
    const bool tooOld = now - m_store.authSessionCreated(record->authSessionId)
        > qint64(m_options.sessionLifetimeSecs) * 1000;
    if (idle || tooOld) {
        m_store.revokeAuthSession(record->authSessionId, now);
        // No identity is loaded yet at this point, so the signal names only the session.
        Q_EMIT sessionsRevoked(QString(), record->authSessionId);
        return unauthorized(u"session_expired"_s, u"This sign-in has expired"_s);
    }
    // True when the token was already rotated as read, or when marking it fails because another
    // request got there first; the latter has no recorded time and counts as rotated now, so it
    // falls within the grace time. With refreshGraceSecs at 10 and a rotation at 50,000 ms, a
    // repeat at 58,000 is a race and leaves the session alive, while one at 61,000 revokes it.
    if (record->rotatedMs > 0 || !m_store.markRotated(hash, now)) {
        const qint64 rotatedAt = record->rotatedMs > 0 ? record->rotatedMs : now;
        if (now - rotatedAt <= qint64(m_options.refreshGraceSecs) * 1000) {
            // Two refreshes with one token in quick succession: one device racing itself.
            return unauthorized(u"refresh_rotation_race"_s,
                u"The refresh token was just rotated by another request"_s);
        }
        // An old token presented long after its rotation: treat the whole family as stolen.
        m_store.revokeAuthSession(record->authSessionId, now);
        Q_EMIT sessionsRevoked(QString(), record->authSessionId);
        return unauthorized(u"refresh_token_reused"_s,
            u"This refresh token was already used; the session is revoked"_s);
    }

    // By now the old token is spent. An account that is gone or awaiting deletion gets no new
    // pair, and its session ends.
    const auto identity = m_store.identityById(m_store.authSessionOwner(record->authSessionId));
    if (!identity || identity->deletionScheduledMs > 0) {
        m_store.revokeAuthSession(record->authSessionId, now);
        return unauthorized(u"session_revoked"_s, u"This session has ended"_s);
    }
    // The new pair stays in the same session, so refreshing renews the idle time but not the total
    // lifetime, which runs from the session's creation.
    return HttpReply::json(issueTokens(*identity, record->authSessionId));
}

// Ends only the session the request came with; the account's other sign-ins go on.
HttpReply AuthService::logout(const Principal& principal) {
    m_store.revokeAuthSession(principal.authSessionId, nowMs());
    Q_EMIT sessionsRevoked(principal.identity.id, principal.authSessionId);
    return HttpReply::noContent();
}

void AuthService::revokeAll(const QString& identityId) {
    m_store.revokeAllAuthSessions(identityId, nowMs());
    // An empty session id in the signal stands for all sessions of the identity, where logout()
    // names a single one.
    Q_EMIT sessionsRevoked(identityId, QString());
}

// A valid signature and expiry are only the start: the session and account are looked up on each
// call, so ending a session or scheduling a deletion takes effect before the token expires.
std::optional<Principal> AuthService::authenticate(const QByteArray& accessToken) {
    const auto claims = crypto::verifyJwt(accessToken, m_options.jwtSecret, nowMs() / 1000);
    if (!claims)
        return std::nullopt;
    const QString sid = claims->value(u"sid"_s).toString();
    const QString sub = claims->value(u"sub"_s).toString();
    // The session must be the subject's own: a token naming one account's session under
    // another account's id was never issued by this kernel.
    if (sid.isEmpty() || !m_store.authSessionActive(sid) || m_store.authSessionOwner(sid) != sub)
        return std::nullopt;
    // The lifetime limit is applied here too, as a token issued by a late refresh could otherwise
    // outlast the session's allowed age.
    if (nowMs() - m_store.authSessionCreated(sid) > qint64(m_options.sessionLifetimeSecs) * 1000)
        return std::nullopt;
    auto identity = m_store.identityById(sub);
    // The role and tenant are read fresh: a demotion takes effect at once, not at token expiry.
    if (!identity || identity->deletionScheduledMs > 0
        || identity->tenantId != claims->value(u"tid"_s).toString())
        return std::nullopt;
    // JSON numbers are read as doubles, which hold a time in seconds exactly.
    return Principal { *identity, sid, static_cast<qint64>(claims->value(u"exp"_s).toDouble()) };
}

std::optional<Principal> AuthService::authenticateRequest(
    const HttpRequestData& request, HttpReply& error) {
    // Trimming first means a bare "Bearer " loses its space and fails the prefix test. The 7 is
    // the length of "Bearer " with its space, so mid(7) starts at the token.
    const QByteArray header = request.authorization.trimmed();
    if (!header.startsWith("Bearer ") || header.size() <= 7) {
        error = unauthorized(u"unauthorized"_s, u"A bearer access token is required"_s);
        return std::nullopt;
    }
    // `error` is set only on failure, with one code for a missing token and another for a rejected
    // one.
    auto principal = authenticate(header.mid(7).trimmed());
    if (!principal)
        error = unauthorized(u"invalid_token"_s, u"The access token is invalid or expired"_s);
    return principal;
}

// Ensures the demo tenant and its two accounts exist with the given password. Hashing happens on
// the calling thread, once per account, so the call takes noticeable time. It can be repeated on
// the same store: existing accounts keep their id, role and data.
bool AuthService::seedDemo(const QString& password, QString& error) {
    const QString tenantId = m_store.ensureTenant(u"demo"_s);
    const struct {
        QString email;
        QString name;
        QString role;
    } accounts[] = {
        { u"admin@demo.orvane.test"_s, u"Demo Admin"_s, u"tenant_admin"_s },
        { u"member@demo.orvane.test"_s, u"Demo Member"_s, u"user"_s },
    };
    for (const auto& account : accounts) {
        if (const auto existing = m_store.identityByEmail(account.email)) {
            // A persistent database keeps its accounts; only the password follows the option.
            m_store.setPasswordHash(existing->id, hashPassword(password));
            continue;
        }
        IdentityRecord identity;
        identity.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        identity.tenantId = tenantId;
        identity.email = account.email;
        identity.displayName = account.name;
        identity.role = account.role;
        identity.passwordHash = hashPassword(password);
        identity.createdMs = nowMs();
        // Stops at the first failed insert and names the account in `error`; an account handled
        // before it stays in the store.
        if (!m_store.insertIdentity(identity)) {
            error = u"could not create %1"_s.arg(account.email);
            return false;
        }
    }
    return true;
}

} // namespace kernel
