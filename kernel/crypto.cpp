/*
 * Turns passwords into self-describing PBKDF2 strings and checks them, makes random tokens, and
 * signs and verifies HS256 tokens. Hashing draws a new salt, derives a key and packs both with the
 * iteration count; checking unpacks that text, derives again and compares. Token signing and
 * verification both compute an HMAC over the encoded header and payload, so both need the same
 * secret. Password and signature checks end in the same constant-time comparison.
 */
#include "crypto.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace kernel::crypto {
namespace {

constexpr auto kB64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray randomBytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(out.begin(), out.end());
    return out;
}

// The 32-byte length must stay in step with stored hashes, because the comparison rejects a key of
// another length.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, 32);
}

} // namespace

QString hashPassword(const QString& password, int iterations) {
    const QByteArray salt = randomBytes(16);
    const QByteArray key = derive(password, salt, iterations);
    // Neither '$' nor '%' occurs in Base64, so the text splits back into exactly four parts.
    return u"pbkdf2-sha256$%1$%2$%3"_s.arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool verifyPassword(const QString& password, const QString& encoded) {
    const QStringList parts = encoded.split(u'$');
    if (parts.size() != 4 || parts[0] != u"pbkdf2-sha256"_s)
        return false;
    bool ok = false;
    // The count comes from the stored text, so it also sets how long this check takes.
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    return constantTimeEquals(derive(password, salt, iterations), expected);
}

// Three bytes become four characters and padding is dropped: 32 bytes give 43 characters.
QString randomToken(int bytes) {
    return QString::fromLatin1(randomBytes(bytes).toBase64(kB64Url));
}

QString sha256Hex(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    // Unequal lengths return early, which reveals only the length; the loop below visits every
    // byte wherever the first difference lies.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray signJwt(const QJsonObject& claims, const QByteArray& secret) {
    const QJsonObject header { { u"alg"_s, u"HS256"_s }, { u"typ"_s, u"JWT"_s } };
    const QByteArray signingInput
        = QJsonDocument(header).toJson(QJsonDocument::Compact).toBase64(kB64Url) + '.'
        + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kB64Url);
    const QByteArray mac
        = QMessageAuthenticationCode::hash(signingInput, secret, QCryptographicHash::Sha256);
    return signingInput + '.' + mac.toBase64(kB64Url);
}

std::optional<QJsonObject> verifyJwt(
    const QByteArray& token, const QByteArray& secret, qint64 nowSecs) {
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // The MAC covers the text as received; re-encoding parsed JSON could change its bytes and
    // break a valid signature.
    const QByteArray signingInput = parts[0] + '.' + parts[1];
    const QByteArray mac
        = QMessageAuthenticationCode::hash(signingInput, secret, QCryptographicHash::Sha256);
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[2], QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !constantTimeEquals(mac, *decoded))
        return std::nullopt;

    const auto headerBytes = QByteArray::fromBase64Encoding(
        parts[0], QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    const auto payloadBytes = QByteArray::fromBase64Encoding(
        parts[1], QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!headerBytes || !payloadBytes)
        return std::nullopt;
    // Only HS256 is ever issued; anything else in the header is a forgery attempt ("none" etc.).
    const QJsonObject header = QJsonDocument::fromJson(*headerBytes).object();
    if (header.value(u"alg"_s).toString() != u"HS256"_s)
        return std::nullopt;
    // A payload that is not a JSON object becomes an empty object here and then fails for lack of
    // "exp".
    const QJsonObject claims = QJsonDocument::fromJson(*payloadBytes).object();
    const QJsonValue exp = claims.value(u"exp"_s);
    // The expiry second itself is already too late: with "exp" 1000, a token passes at 999 and
    // fails at 1000.
    if (!exp.isDouble() || static_cast<qint64>(exp.toDouble()) <= nowSecs)
        return std::nullopt;
    return claims;
}

} // namespace kernel::crypto
