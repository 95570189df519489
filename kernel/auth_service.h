#pragma once

#include "http_types.h"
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

    HttpReply login(const HttpRequestData& request);
    HttpReply signup(const HttpRequestData& request);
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
    [[nodiscard]] QString hashPassword(const QString& password) const;

    [[nodiscard]] bool seedDemo(const QString& password, QString& error);

Q_SIGNALS:
    // An empty authSessionId means every session of the identity.
    void sessionsRevoked(const QString& identityId, const QString& authSessionId);

private:
    QJsonObject issueTokens(const IdentityRecord& identity, const QString& authSessionId);

    KernelStore& m_store;
    const KernelOptions& m_options;
    // Verified against for unknown e-mails, so that both cases take as long; made on first use to
    // keep start-up fast.
    QString m_dummyHash;
};

} // namespace kernel
