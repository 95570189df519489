#pragma once

#include "http_types.h"
#include "login_throttle.h"
#include "password_worker.h"
#include "store.h"

#include <QObject>

namespace kernel {

struct KernelOptions;

// The caller of a request: a valid, unexpired access token whose sign-in session is still active.
struct Principal {
    IdentityRecord identity;
    QString authSessionId;
    qint64 expiresAtSecs = 0;

    [[nodiscard]] bool isAdmin() const {
        return identity.role == QLatin1String("tenant_admin")
            || identity.role == QLatin1String("super_admin");
    }
};

// Sign-in, sign-up, token refresh with rotation, sign-out, and checking access tokens.
class AuthService : public QObject {
    Q_OBJECT

public:
    AuthService(KernelStore& store, const KernelOptions& options, QObject* parent = nullptr);

    // Both hash a password on a worker thread and answer when it is done.
    void login(const HttpRequestData& request, const Respond& respond);
    void signup(const HttpRequestData& request, const Respond& respond);
    // Checks `current` and hashes `next` on a worker; then ends every session of the account.
    void changePassword(const Principal& who, const QString& current, const QString& next,
        const Respond& respond);
    HttpReply refresh(const HttpRequestData& request);
    HttpReply logout(const Principal& principal);

    [[nodiscard]] std::optional<Principal> authenticate(const QByteArray& accessToken);
    // Reads "Authorization: Bearer …"; on failure fills a 401 answer.
    [[nodiscard]] std::optional<Principal> authenticateRequest(
        const HttpRequestData& request, HttpReply& error);

    [[nodiscard]] static QJsonObject identityJson(const IdentityRecord& identity);
    [[nodiscard]] static bool validEmail(const QString& email);
    // A 400 "weak_password" answer for a self-chosen password that is too short or too long,
    // only whitespace, one repeated character, or a well-known one; nothing when it will do.
    [[nodiscard]] static std::optional<HttpReply> refuseWeakPassword(const QString& password);

    // Ends every sign-in session of an identity (password change, deletion) and tells the live
    // connections.
    void revokeAll(const QString& identityId);
    // Hashes `password` on a worker and hands the hash to `done` on this thread; answers "busy"
    // through `respond` at once when the job limit is reached.
    void hashPasswordThen(const QString& password, const Respond& respond,
        std::function<void(const QString& hash)> done);

    [[nodiscard]] bool seedDemo(const QString& password, QString& error);

Q_SIGNALS:
    // An empty authSessionId means every session of the identity.
    void sessionsRevoked(const QString& identityId, const QString& authSessionId);

private:
    QJsonObject issueTokens(const IdentityRecord& identity, const QString& authSessionId);
    void finishLogin(const QString& identityId, bool restore, const Respond& respond);
    void finishSignup(IdentityRecord identity, const QString& hash, const Respond& respond);
    [[nodiscard]] static HttpReply busy();
    // Inline: only for seeding at start-up, before anyone can be kept waiting.
    [[nodiscard]] QString hashPassword(const QString& password) const;

    KernelStore& m_store;
    const KernelOptions& m_options;
    PasswordWorker m_worker;
    LoginThrottle m_throttle;
};

} // namespace kernel
