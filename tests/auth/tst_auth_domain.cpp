/*
 * Checks that JWT text and identity JSON turn into domain values or are turned down, and that each
 * authentication state yields the right token. Two helpers build tokens around a given payload,
 * which tables of good and bad input feed to JwtClaims. Decoding failures show up as an empty
 * optional, while a malformed identity object raises ContractException. The cases share no state,
 * so they can run in any order.
 */
#include "auth/domain/auth_state.h"
#include "auth/domain/identity.h"
#include "auth/domain/jwt_claims.h"
#include "core/kernel_api/kernel_api_error.h"

#include <QJsonDocument>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
QString part(const QByteArray& json)
{
    // Padding is dropped because JWT segments carry none. Base64url output is pure ASCII, so the
    // Latin-1 conversion loses nothing.
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
// Header and signature are fixed text and only the payload varies. The signature is not computed
// from the other segments, so rows that expect success also require decoding to work without
// verifying it.
QString token(const QByteArray& payloadJson) { return u"eyJhbGciOiJIUzI1NiJ9."_s + part(payloadJson) + u".sig"_s; }
} // namespace

// Qt Test calls a slot ending in _data first, then runs the slot of the same name once per row.
// Column names and types must match the QFETCH lines.
class TestAuthDomain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void jwtDecoding_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("claims") << token(R"({"sub":"u1","tid":"t1","role":"user","sid":"s","exp":1})") << true;
        // An absent sid and a null one both decode, but a sid of another type rejects the whole
        // token. This row also leaves out exp, so that claim is not required either.
        QTest::newRow("no sid") << token(R"({"sub":"u1","tid":"t1","role":"user"})") << true;
        QTest::newRow("null sid") << token(R"({"sub":"u1","tid":"t1","role":"user","sid":null})") << true;
        QTest::newRow("numeric sid") << token(R"({"sub":"u1","tid":"t1","role":"user","sid":5})") << false;
        QTest::newRow("numeric tid") << token(R"({"sub":"u1","tid":1,"role":"user"})") << false;
        QTest::newRow("missing role") << token(R"({"sub":"u1","tid":"t1"})") << false;
        QTest::newRow("two parts") << u"a.b"_s << false;
        // The first three segments would decode on their own; the extra one alone must cause the
        // rejection.
        QTest::newRow("four parts") << token(R"({"sub":"u1","tid":"t1","role":"user"})") + u".x"_s << false;
        QTest::newRow("payload not base64") << u"a.!!!!.c"_s << false;
        QTest::newRow("payload not json") << u"a."_s + part("hello") + u".c"_s << false;
        // Valid JSON is not enough: the payload has to be an object.
        QTest::newRow("payload an array") << u"a."_s + part("[1]") + u".c"_s << false;
        // An ordinary literal is used here because a raw one would keep \xff as four characters
        // instead of a single invalid byte.
        QTest::newRow("payload invalid utf-8") << u"a."_s + part("{\"sub\":\"\xff\",\"tid\":\"t\",\"role\":\"r\"}") + u".c"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void jwtDecoding()
    {
        QFETCH(QString, token);
        QFETCH(bool, decodes);
        const auto claims = JwtClaims::tryDecode(token);
        // QCOMPARE leaves the slot on a mismatch, so claims holds a value wherever it is
        // dereferenced below.
        QCOMPARE(claims.has_value(), decodes);
        if (decodes) {
            QCOMPARE(claims->sub, u"u1"_s);
            const Identity identity = claims->toTransientIdentity();
            QCOMPARE(identity.id, u"u1"_s);
            QCOMPARE(identity.tenantId, u"t1"_s);
            // These payloads carry no email or tenant slug. The email comes out as empty text, the
            // slug as no value.
            QCOMPARE(identity.email, QString());
            QCOMPARE(identity.tenantSlug, std::nullopt);
        }
    }

    // Payloads whose base64url length is not a multiple of four need "=" padding first.
    void jwtPadding_data()
    {
        QTest::addColumn<QByteArray>("payload");
        // One more letter in sub per row gives payloads of 32, 33 and 34 bytes, so together the
        // rows reach all three remainders an unpadded encoding can have.
        QTest::newRow("length % 4 == 2") << QByteArray(R"({"sub":"a","tid":"b","role":"c"})");
        QTest::newRow("length % 4 == 3") << QByteArray(R"({"sub":"ab","tid":"b","role":"c"})");
        QTest::newRow("length % 4 == 0") << QByteArray(R"({"sub":"abc","tid":"b","role":"c"})");
    }
    void jwtPadding()
    {
        QFETCH(QByteArray, payload);
        QVERIFY(JwtClaims::tryDecode(token(payload)).has_value());
    }

    void identityJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("full") << QByteArray(R"({"id":"u","email":"e","display_name":"D","role":"user","tenant_id":"t","tenant_slug":"s"})") << true;
        QTest::newRow("no display name") << QByteArray(R"({"id":"u","email":"e","role":"user","tenant_id":"t"})") << true;
        QTest::newRow("null display name") << QByteArray(R"({"id":"u","email":"e","display_name":null,"role":"user","tenant_id":"t"})") << true;
        QTest::newRow("numeric tenant") << QByteArray(R"({"id":"u","email":"e","role":"user","tenant_id":7})") << false;
        QTest::newRow("missing email") << QByteArray(R"({"id":"u","role":"user","tenant_id":"t"})") << false;
        QTest::newRow("numeric display name") << QByteArray(R"({"id":"u","email":"e","display_name":1,"role":"user","tenant_id":"t"})") << false;
    }
    void identityJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        try {
            const Identity identity = Identity::fromJson(object);
            // Fails the row if parsing accepted an object it should have refused.
            QVERIFY(valid);
            // Round trip: written keys read back to the same identity.
            QCOMPARE(Identity::fromJson(identity.toJson()), identity);
        } catch (const ContractException& e) {
            // Also catches a throw from the round trip above, which then fails a valid row.
            QVERIFY(!valid);
            QCOMPARE(e.message(), u"identity payload missing required fields"_s);
        }
    }

    void identityKeyOrderAndRoles()
    {
        Identity identity { u"u"_s, u"e"_s, std::nullopt, u"tenant_admin"_s, u"t"_s, u"s"_s };
        // QJsonObject keeps its keys sorted, hence email before id. The unset display name gets no
        // key at all, not a null.
        QCOMPARE(identity.toJson().keys(), (QStringList { u"email"_s, u"id"_s, u"role"_s, u"tenant_id"_s, u"tenant_slug"_s }));
        QCOMPARE(QJsonDocument(identity.toJson()).toJson(QJsonDocument::Compact).contains("display_name"), false);
        QVERIFY(identity.isAdministrator());
        identity.role = u"super_admin"_s;
        QVERIFY(identity.isAdministrator());
        identity.role = u"user"_s;
        QVERIFY(!identity.isAdministrator());
        QCOMPARE(Identity::placeholder().role, u"user"_s);
    }

    void currentTokenOfStates()
    {
        const SignedIn session { Identity::placeholder(), u"tok"_s };
        QCOMPARE(currentToken(AuthState(session)), std::optional<QString>(u"tok"_s));
        // Refreshing wraps the earlier session, so its token stays available while a new one is
        // fetched.
        QCOMPARE(currentToken(AuthState(Refreshing { session })), std::optional<QString>(u"tok"_s));
        QCOMPARE(currentToken(AuthState(SignedOut {})), std::nullopt);
        QCOMPARE(currentToken(AuthState(AuthUnknown {})), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestAuthDomain)
#include "tst_auth_domain.moc"
