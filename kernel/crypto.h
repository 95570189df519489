#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Password hashing, opaque tokens and HS256 access tokens. Nothing here keeps state.
namespace kernel::crypto {

// "pbkdf2-sha256$<iterations>$<salt b64>$<hash b64>"; the iteration count travels with the hash
// so that a later change of the default still verifies old hashes.
[[nodiscard]] QString hashPassword(const QString& password, int iterations);
[[nodiscard]] bool verifyPassword(const QString& password, const QString& encoded);

// Random bytes from the system generator, Base64url without padding.
[[nodiscard]] QString randomToken(int bytes = 32);
[[nodiscard]] QString sha256Hex(const QString& text);
[[nodiscard]] bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

[[nodiscard]] QByteArray signJwt(const QJsonObject& claims, const QByteArray& secret);
// Checks the header, the signature and "exp" (against nowSecs); yields the claims.
[[nodiscard]] std::optional<QJsonObject> verifyJwt(
    const QByteArray& token, const QByteArray& secret, qint64 nowSecs);

} // namespace kernel::crypto
