#pragma once

#include "auth/domain/identity.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvane {

/// The few claims read from an access token when the backend cannot be asked.
/// Nothing here verifies the signature: the claims only label a session the server issued.
struct JwtClaims {
    QString sub;
    QString tid;
    QString role;
    std::optional<QString> sid;
    /// Expiry in seconds since the epoch, when the token carries a numeric "exp".
    std::optional<qint64> exp;

    [[nodiscard]] static std::optional<JwtClaims> tryDecode(const QString& token);
    /// The payload object of a three-part token (base64url, padded as needed), or nothing.
    [[nodiscard]] static std::optional<QJsonObject> decodePayload(const QString& token);
    [[nodiscard]] Identity toTransientIdentity() const;
};

} // namespace orvane
