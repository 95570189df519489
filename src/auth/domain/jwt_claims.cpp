/*
 * Reads claims out of an access token without asking the backend. The token is split, its middle
 * part decoded step by step to a JSON object, and the claims are picked from that; a failure at
 * any step gives nothing instead of throwing. The result can then be turned into a partial
 * Identity.
 */
#include "auth/domain/jwt_claims.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace orvane {

std::optional<QJsonObject> JwtClaims::decodePayload(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    QByteArray payload = parts[1].toLatin1();
    // Tokens usually carry base64url without padding: a payload of 6 characters gets two "=" to
    // reach 8.
    while (payload.size() % 4 != 0)
        payload.append('=');
    // The abort flag makes a stray character fail the decoding; by default Qt skips it and decodes
    // the rest.
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Invalid UTF-8 is a failure, not a replacement character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily, so the conversion to QString must happen before hasError() is
    // asked.
    const QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    // Malformed JSON gives a null document, so the object check below covers parse errors as well
    // as arrays.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<JwtClaims> JwtClaims::tryDecode(const QString& token)
{
    const std::optional<QJsonObject> payload = decodePayload(token);
    if (!payload)
        return std::nullopt;
    const QJsonObject& object = *payload;
    const QJsonValue sub = object.value(u"sub");
    const QJsonValue tid = object.value(u"tid");
    const QJsonValue role = object.value(u"role");
    const QJsonValue sid = object.value(u"sid");
    if (!sub.isString() || !tid.isString() || !role.isString())
        return std::nullopt;
    // A session id may be missing or null, but one of another type rejects the whole token; a
    // non-numeric "exp" is merely ignored.
    if (!sid.isUndefined() && !sid.isNull() && !sid.isString())
        return std::nullopt;
    JwtClaims claims { sub.toString(), tid.toString(), role.toString(), std::nullopt, std::nullopt };
    if (sid.isString())
        claims.sid = sid.toString();
    if (const QJsonValue exp = object.value(u"exp"); exp.isDouble())
        claims.exp = qint64(exp.toDouble());
    return claims;
}

Identity JwtClaims::toTransientIdentity() const
{
    Identity identity;
    identity.id = sub;
    identity.email = QString();
    // This sets the name to an empty text and not to nothing, so toJson would write it, while
    // tenantSlug stays unset.
    identity.displayName = QString();
    identity.role = role;
    identity.tenantId = tid;
    return identity;
}

} // namespace orvane
