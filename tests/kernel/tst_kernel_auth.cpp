// Sign-in, sign-up, token rotation, sign-out, account deletion and bad input, against a running
// orvane-kernel.

#include "kernel_harness.h"
#include "raw_peer.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kt;

// Most cases share one kernel and its database, so accounts made by one case are still there in
// the next. Cases that change a password or delete an account on the shared kernel therefore sign
// up an address of their own. Cases that need other timeouts, limits or a known signing key start
// a separate KernelProcess on their stack, which leaves the shared one undisturbed.
class TestKernelAuth : public QObject {
    Q_OBJECT

private:
    // Serves the cases that need no special options. Declared before the client, so it is
    // destroyed after it.
    KernelProcess m_kernel;
    // Made only in initTestCase(), because the base URL is asked for once the kernel has started.
    std::unique_ptr<Rest> m_rest;

    // Decodes the payload of a JWT without checking it: the test only reads the claims.
    static QJsonObject claims(const QString& token) {
        const QStringList parts = token.split(u'.');
        // A signed JWT has the three parts header, payload and signature. Anything else gives an
        // empty object, whose claims then fail the comparisons in the calling test.
        if (parts.size() != 3)
            return {};
        // JWT parts use the URL alphabet, with '-' and '_' in place of '+' and '/'; the standard
        // alphabet would misread a payload that contains them.
        return QJsonDocument::fromJson(
            QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
            .object();
    }

    // Builds the request as raw bytes for RawPeer, which can choose its source address and leave
    // an answer unread while another connection is used.
    static QByteArray postRequest(const QString& path, const QJsonObject& object, const QString& token = {}) {
        // The body is encoded first because Content-Length counts bytes, not characters: {"a":"é"}
        // has 9 characters but 10 bytes in UTF-8.
        const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
        QByteArray request = "POST " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        // Without a token the header is left out entirely, which is what a sign-in sends.
        if (!token.isEmpty())
            request += "Authorization: Bearer " + token.toUtf8() + "\r\n";
        return request + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\n\r\n" + body;
    }

    static QByteArray signInRequest(const QString& email, const QString& password) {
        return postRequest(u"/v1/auth/login"_s, { { u"email"_s, email }, { u"password"_s, password } });
    }

    // Signs in from a chosen loopback address, one connection per attempt.
    static Reply signIn(
        const KernelProcess& kernel, const QString& source, const QString& email, const QString& password) {
        // A new socket for each call, closed when the peer goes out of scope, so no attempt reuses
        // the connection or source port binding of an earlier one.
        RawPeer peer;
        Reply reply;
        if (!peer.connect(kernel.port(), QHostAddress(source)))
            return reply;
        peer.write(signInRequest(email, password));
        // The end of the answer is recognised by its text, first the blank line after the headers
        // and then a brace of the JSON body. The wait therefore does not depend on the kernel
        // closing the connection.
        if (!peer.waitFor("\r\n\r\n") || !peer.waitFor("}", 5000))
            return reply;
        const QByteArray& raw = peer.received();
        // "HTTP/1.1 " is nine characters long, so in "HTTP/1.1 429 ..." the three characters from
        // offset 9 are "429".
        reply.status = raw.mid(9, 3).toInt();
        // The blank line itself takes four bytes, which are skipped to reach the first byte of the
        // body.
        reply.body = raw.mid(raw.indexOf("\r\n\r\n") + 4);
        reply.json = QJsonDocument::fromJson(reply.body).object();
        return reply;
    }

private Q_SLOTS:
    // Qt Test runs this once before the first case; if it fails, the cases are not run. The grace
    // of one second lets the refresh test wait past it quickly.
    void initTestCase() {
        // Many cases here sign in wrongly on purpose; throttling has a test of its own.
        QVERIFY2(m_kernel.start({ u"--refresh-grace"_s, u"1"_s, u"--login-free-failures"_s,
                     u"1000"_s }),
            qPrintable(m_kernel.errorOutput()));
        m_rest = std::make_unique<Rest>(m_kernel.baseUrl());
    }

    // Checks that three views of the same person agree: the identity in the sign-in answer, the
    // claims inside the access token, and what /v1/auth/me returns for that token.
    void loginReturnsTokensAndIdentity() {
        const Reply reply = m_rest->login(kAdminEmail, kDemoPassword);
        QCOMPARE(reply.status, 200);
        QVERIFY(!reply.json.value(u"refresh_token"_s).toString().isEmpty());
        QCOMPARE(reply.json.value(u"expires_in"_s).toInt(), 900);
        const QJsonObject identity = reply.json.value(u"identity"_s).toObject();
        QCOMPARE(identity.value(u"email"_s).toString(), kAdminEmail);
        QCOMPARE(identity.value(u"role"_s).toString(), u"tenant_admin"_s);
        QCOMPARE(identity.value(u"tenant_slug"_s).toString(), u"demo"_s);

        // The token is opened here to make sure the ids it carries are those of the identity
        // beside it, not merely that it is accepted.
        const QJsonObject c = claims(reply.json.value(u"access_token"_s).toString());
        QCOMPARE(c.value(u"sub"_s).toString(), identity.value(u"id"_s).toString());
        QCOMPARE(c.value(u"tid"_s).toString(), identity.value(u"tenant_id"_s).toString());
        QCOMPARE(c.value(u"role"_s).toString(), u"tenant_admin"_s);
        // The session id ties the token to one sign-in. Sign-out and the subject check further
        // down depend on it.
        QVERIFY(c.value(u"sid"_s).isString());
        // JSON numbers are read as doubles, which hold whole seconds exactly far beyond present
        // dates.
        const qint64 exp = static_cast<qint64>(c.value(u"exp"_s).toDouble());
        // The kernel signed the token slightly before this clock is read. If exp is 1000900 and
        // the clock now shows 1000002, the difference is -2, well within the ten seconds allowed.
        QVERIFY(qAbs(exp - QDateTime::currentSecsSinceEpoch() - 900) < 10);

        const Reply me
            = m_rest->get(u"/v1/auth/me"_s, reply.json.value(u"access_token"_s).toString());
        QCOMPARE(me.status, 200);
        // Whole objects are compared, so a field present in only one of the two answers fails as
        // well.
        QCOMPARE(me.json, identity);
    }

    // An unknown address and a wrong password must give the same status and code, so the answer
    // does not tell whether an account exists. The empty password gets that same answer rather
    // than a 400.
    void loginRejectsBadCredentials_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << kMemberEmail << u"not-the-password"_s;
        QTest::newRow("unknown email") << u"nobody@demo.orvane.test"_s << kDemoPassword;
        QTest::newRow("empty password") << kMemberEmail << QString();
    }
    void loginRejectsBadCredentials() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        const Reply reply = m_rest->login(email, password);
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.errorCode(), u"invalid_credentials"_s);
    }

    void signupCreatesAccountOnce() {
        // The mixed-case address is deliberate: it must come back in lower case, while the
        // capitals of the display name are kept.
        const QJsonObject body { { u"email"_s, u"New.User@Example.test"_s },
            { u"password"_s, u"long-enough-1"_s }, { u"display_name"_s, u"New User"_s } };
        const Reply created = m_rest->post(u"/v1/auth/signup"_s, body);
        QCOMPARE(created.status, 201);
        const QJsonObject identity = created.json.value(u"identity"_s).toObject();
        QCOMPARE(identity.value(u"email"_s).toString(), u"new.user@example.test"_s);
        QCOMPARE(identity.value(u"display_name"_s).toString(), u"New User"_s);
        QCOMPARE(identity.value(u"role"_s).toString(), u"user"_s);
        // Sign-up also signs the user in, so no separate login is needed to obtain an access
        // token.
        QVERIFY(!created.json.value(u"access_token"_s).toString().isEmpty());

        // The same body, still in mixed case, must collide with the stored lower-case address.
        // Comparing the address as typed would let a second account in.
        const Reply again = m_rest->post(u"/v1/auth/signup"_s, body);
        QCOMPARE(again.status, 409);
        QCOMPARE(again.errorCode(), u"email_already_registered"_s);
        // The refused second sign-up must leave the first account usable, and the lower-case
        // spelling must find it.
        QCOMPARE(m_rest->login(u"new.user@example.test"_s, u"long-enough-1"_s).status, 200);
    }

    // Each row gives a request and the exact status and code it must produce. The codes separate
    // text that is no JSON object (invalid_json), a field of the wrong type (invalid_request) and
    // a well-typed value that breaks a rule (weak_password, invalid_email).
    void badInputIsRejectedAndNothingStored_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("malformed json")
            << QByteArray("POST") << u"/v1/auth/signup"_s << QByteArray(R"({"email": "a@b.test", )")
            << 400 << u"invalid_json"_s;
        // Valid JSON, but not an object, so it is refused with the same code as text that cannot
        // be parsed.
        QTest::newRow("array body") << QByteArray("POST") << u"/v1/auth/signup"_s
                                    << QByteArray(R"(["a@b.test"])") << 400 << u"invalid_json"_s;
        // The number has eight digits, yet it must be refused for its type and not be turned into
        // a string and judged as a password.
        QTest::newRow("password is a number")
            << QByteArray("POST") << u"/v1/auth/signup"_s
            << QByteArray(R"({"email": "a@b.test", "password": 12345678})") << 400
            << u"invalid_request"_s;
        QTest::newRow("display name is a list")
            << QByteArray("POST") << u"/v1/auth/signup"_s
            << QByteArray(
                   R"({"email": "a@b.test", "password": "long-enough-1", "display_name": []})")
            << 400 << u"invalid_request"_s;
        QTest::newRow("short password")
            << QByteArray("POST") << u"/v1/auth/signup"_s
            << QByteArray(R"({"email": "a@b.test", "password": "short"})") << 400
            << u"weak_password"_s;
        QTest::newRow("not an email")
            << QByteArray("POST") << u"/v1/auth/signup"_s
            << QByteArray(R"({"email": "a.b.test", "password": "long-enough-1"})") << 400
            << u"invalid_email"_s;
        // The filler alone is 1100 * 1024 = 1126400 bytes, somewhat over one MiB (1048576). The
        // JSON is otherwise valid, so size is the only reason left to refuse it.
        QTest::newRow("oversized body")
            << QByteArray("POST") << u"/v1/auth/signup"_s
            << (QByteArray(
                    R"({"email": "a@b.test", "password": "long-enough-1", "display_name": ")")
                   + QByteArray(1100 * 1024, 'x') + QByteArray(R"("})"))
            << 413 << u"payload_too_large"_s;
        QTest::newRow("unknown route")
            << QByteArray("GET") << u"/v1/nothing"_s << QByteArray() << 404 << u"not_found"_s;
        // The path exists for POST, so the answer is 405, whereas the unknown path in the row
        // above gets 404.
        QTest::newRow("wrong method") << QByteArray("PUT") << u"/v1/auth/signup"_s << QByteArray()
                                      << 405 << u"method_not_allowed"_s;
        // The socket path is known, but a request without the upgrade headers gets an error of its
        // own instead of a 404.
        QTest::newRow("plain GET of the socket path")
            << QByteArray("GET") << u"/ws"_s << QByteArray() << 400 << u"websocket_required"_s;
        // This account does not exist, so a check of the credentials would give 401. The expected
        // 400 shows that field types are checked first.
        QTest::newRow("restore of wrong type")
            << QByteArray("POST") << u"/v1/auth/login"_s
            << QByteArray(R"({"email": "a@b.test", "password": "x", "restore": "yes"})") << 400
            << u"invalid_request"_s;
    }
    void badInputIsRejectedAndNothingStored() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        const Reply reply = m_rest->call(method, path, body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.errorCode(), code);
        // Besides the code for programs, an error must carry a message as a string.
        QVERIFY(reply.json.value(u"error"_s).toObject().value(u"message"_s).isString());
        // None of these may have created the account they describe.
        QCOMPARE(m_rest->login(u"a@b.test"_s, u"long-enough-1"_s).status, 401);
    }

    // A missing token and an unacceptable one have different codes with the same status, so a
    // client can tell "sign in" from "this token is no good".
    void protectedRoutesNeedAValidToken_data() {
        QTest::addColumn<QString>("authorization");
        QTest::addColumn<QString>("code");
        QTest::newRow("none") << QString() << u"unauthorized"_s;
        QTest::newRow("garbage") << u"not-a-jwt"_s << u"invalid_token"_s;
        // The token ends in a dot, so its signature part is empty. It must be refused like
        // garbage, whatever algorithm its header names.
        QTest::newRow("unsigned alg none")
            << u"eyJhbGciOiJub25lIn0.eyJzdWIiOiJ4IiwidGlkIjoieSIsInJvbGUiOiJ1c2VyIiwiZXhwIjo5OTk5OTk5OTk5fQ."_s
            << u"invalid_token"_s;
    }
    void protectedRoutesNeedAValidToken() {
        QFETCH(QString, authorization);
        QFETCH(QString, code);
        // The administrator route is in the list too: with no valid token it must answer 401 like
        // the others, because a role can be judged only once the caller is known.
        for (const QString& path :
            { u"/v1/auth/me"_s, u"/v1/sessions"_s, u"/v1/me/usage"_s, u"/v1/admin/identities"_s }) {
            const Reply reply = m_rest->get(path, authorization);
            QCOMPARE(reply.status, 401);
            QCOMPARE(reply.errorCode(), code);
        }
    }

    void tamperedTokenIsRejected() {
        QString token = m_rest->token(kMemberEmail);
        // The untouched token is tried first, so the later 401 can only come from the changed
        // character.
        QCOMPARE(m_rest->get(u"/v1/auth/me"_s, token).status, 200);
        // Change one character inside the signature (the last one may only carry padding bits).
        const qsizetype at = token.size() - 10;
        // The character must really change: an 'A' becomes 'B', and anything else becomes 'A'.
        token[at] = token[at] == u'A' ? u'B' : u'A';
        QCOMPARE(m_rest->get(u"/v1/auth/me"_s, token).status, 401);
    }

    // Follows one sign-in through its refresh tokens: t0 is exchanged for t1, and t1 for t2. The
    // old t0 is then presented twice, once inside the grace window and once after it, with
    // different results. The steps depend on this order and on the one-second grace set in
    // initTestCase().
    void refreshRotatesAndDetectsRaceAndReuse() {
        const Reply login = m_rest->login(kMemberEmail, kDemoPassword);
        const QString t0 = login.json.value(u"refresh_token"_s).toString();

        const Reply first = m_rest->post(u"/v1/auth/refresh"_s, { { u"refresh_token"_s, t0 } });
        QCOMPARE(first.status, 200);
        const QString t1 = first.json.value(u"refresh_token"_s).toString();
        // Every exchange must hand out a new token; with the same one returned, a replay could not
        // be told from normal use.
        QVERIFY(!t1.isEmpty() && t1 != t0);
        QCOMPARE(first.json.value(u"expires_in"_s).toInt(), 900);
        QCOMPARE(
            m_rest->get(u"/v1/auth/me"_s, first.json.value(u"access_token"_s).toString()).status,
            200);

        // The same old token again, inside the grace window: a race, not theft.
        const Reply race = m_rest->post(u"/v1/auth/refresh"_s, { { u"refresh_token"_s, t0 } });
        // The loser of the race gets no tokens, only a code that tells it to look for the ones the
        // winner received.
        QCOMPARE(race.status, 401);
        QCOMPARE(race.errorCode(), u"refresh_rotation_race"_s);

        // The race must have ended nothing: t1, obtained before it, still works.
        const Reply second = m_rest->post(u"/v1/auth/refresh"_s, { { u"refresh_token"_s, t1 } });
        QCOMPARE(second.status, 200);
        const QString t2 = second.json.value(u"refresh_token"_s).toString();
        const QString access2 = second.json.value(u"access_token"_s).toString();

        // After the window (1 s here) the old token is a replay: the whole family ends.
        QTest::qWait(1300);
        // The 1.3 s pause puts t0 safely beyond its one-second window, so the same request now
        // gets a different code.
        const Reply reuse = m_rest->post(u"/v1/auth/refresh"_s, { { u"refresh_token"_s, t0 } });
        QCOMPARE(reuse.status, 401);
        QCOMPARE(reuse.errorCode(), u"refresh_token_reused"_s);
        // t2 is the newest token and was never used, so it can fail only because the family it
        // belongs to has ended.
        QCOMPARE(m_rest->post(u"/v1/auth/refresh"_s, { { u"refresh_token"_s, t2 } }).status, 401);
        // This access token has most of its 900 seconds left. Its refusal shows that the kernel
        // looks at the session behind a token as well as at its signature and expiry.
        QCOMPARE(m_rest->get(u"/v1/auth/me"_s, access2).status, 401);
    }

    // A token the kernel does not know is an authentication failure (401), while a body without
    // the field is a malformed request (400).
    void refreshRejectsUnknownAndMalformed() {
        const Reply unknown
            = m_rest->post(u"/v1/auth/refresh"_s, { { u"refresh_token"_s, u"nope"_s } });
        QCOMPARE(unknown.status, 401);
        QCOMPARE(unknown.errorCode(), u"invalid_refresh_token"_s);
        const Reply missing = m_rest->post(u"/v1/auth/refresh"_s, {});
        QCOMPARE(missing.status, 400);
    }

    void logoutEndsTheSession() {
        const Reply login = m_rest->login(kMemberEmail, kDemoPassword);
        const QString access = login.json.value(u"access_token"_s).toString();
        const QString refresh = login.json.value(u"refresh_token"_s).toString();
        // A second sign-in of the same user opens a separate session, needed below to show how far
        // the sign-out reaches.
        const Reply other = m_rest->login(kMemberEmail, kDemoPassword);

        const Reply out = m_rest->call("POST", u"/v1/auth/logout"_s, {}, access);
        QCOMPARE(out.status, 204);
        // The access token has not expired by time, so a 401 here means the session itself was
        // ended at once.
        QCOMPARE(m_rest->get(u"/v1/auth/me"_s, access).status, 401);
        QCOMPARE(
            m_rest->post(u"/v1/auth/refresh"_s, { { u"refresh_token"_s, refresh } }).status, 401);
        // Only this session ended; the same user's other sign-in is untouched.
        QCOMPARE(
            m_rest->get(u"/v1/auth/me"_s, other.json.value(u"access_token"_s).toString()).status,
            200);
    }

    // Uses an account of its own, because changing the demo member's password would break the
    // other cases that sign in with it.
    void passwordChangeEndsEverySession() {
        const QJsonObject signup { { u"email"_s, u"pw@example.test"_s },
            { u"password"_s, u"first-password"_s } };
        QCOMPARE(m_rest->post(u"/v1/auth/signup"_s, signup).status, 201);
        // Two further sign-ins stand for two devices: the change is made with the first token, and
        // the second must stop working too.
        const QString a = m_rest->token(u"pw@example.test"_s, u"first-password"_s);
        const QString b = m_rest->token(u"pw@example.test"_s, u"first-password"_s);

        const Reply wrong = m_rest->post(u"/v1/me/password"_s,
            { { u"current_password"_s, u"nope-nope"_s },
                { u"new_password"_s, u"second-password"_s } },
            a);
        // The token is good and only the typed password is wrong, so this is a 400. A 401 would
        // look to a client like an ended session.
        QCOMPARE(wrong.status, 400);
        QCOMPARE(wrong.errorCode(), u"password_mismatch"_s);
        // Here the current password is right, so the new one is the sole reason for the refusal.
        const Reply weak = m_rest->post(u"/v1/me/password"_s,
            { { u"current_password"_s, u"first-password"_s }, { u"new_password"_s, u"short"_s } },
            a);
        QCOMPARE(weak.errorCode(), u"weak_password"_s);
        // Neither refused attempt may have ended the session; otherwise a typing mistake would
        // sign the user out.
        QCOMPARE(m_rest->get(u"/v1/auth/me"_s, a).status, 200);

        const Reply ok = m_rest->post(u"/v1/me/password"_s,
            { { u"current_password"_s, u"first-password"_s },
                { u"new_password"_s, u"second-password"_s } },
            a);
        QCOMPARE(ok.status, 204);
        // Even the session that made the change ends, so the client has to sign in again with the
        // new password.
        QCOMPARE(m_rest->get(u"/v1/auth/me"_s, a).status, 401);
        QCOMPARE(m_rest->get(u"/v1/auth/me"_s, b).status, 401);
        // Both passwords are tried: the old one must be dead and the new one stored, since a 204
        // alone proves neither.
        QCOMPARE(m_rest->login(u"pw@example.test"_s, u"first-password"_s).status, 401);
        QCOMPARE(m_rest->login(u"pw@example.test"_s, u"second-password"_s).status, 200);
    }

    // Walks one account through its states: active, scheduled for deletion, locked at sign-in,
    // restored. The default grace must outlast the test; scheduledDeletionsArePurged() covers what
    // happens when it runs out.
    void deletionIsScheduledAndRestorable() {
        const QJsonObject signup { { u"email"_s, u"leaving@example.test"_s },
            { u"password"_s, u"leaving-password"_s } };
        QCOMPARE(m_rest->post(u"/v1/auth/signup"_s, signup).status, 201);
        const QString token = m_rest->token(u"leaving@example.test"_s, u"leaving-password"_s);

        const Reply scheduled = m_rest->del(u"/v1/me"_s, token);
        QCOMPARE(scheduled.status, 200);
        // The answer names the time of the purge, so a client can show how long a restore remains
        // possible.
        QVERIFY(scheduled.json.value(u"purge_at"_s).isString());
        // Scheduling already ends the session, although the account still exists.
        QCOMPARE(m_rest->get(u"/v1/auth/me"_s, token).status, 401);

        const Reply locked = m_rest->login(u"leaving@example.test"_s, u"leaving-password"_s);
        // Only the right password reveals the pending deletion, with 423 in place of the usual
        // 401.
        QCOMPARE(locked.status, 423);
        QCOMPARE(locked.errorCode(), u"account_pending_deletion"_s);
        // A wrong password learns nothing about the account's state.
        QCOMPARE(m_rest->login(u"leaving@example.test"_s, u"wrong-password"_s).status, 401);

        // The last argument asks for the restore. Without it, the same correct credentials were
        // refused just above.
        const Reply restored
            = m_rest->login(u"leaving@example.test"_s, u"leaving-password"_s, true);
        QCOMPARE(restored.status, 200);
        // A plain sign-in works again, so the restore lifted the schedule for good and not just
        // for one session.
        QCOMPARE(m_rest->login(u"leaving@example.test"_s, u"leaving-password"_s).status, 200);
    }

    void profileAndUsage() {
        const QString token = m_rest->token(kMemberEmail);
        const Reply renamed
            = m_rest->patch(u"/v1/me"_s, { { u"display_name"_s, u"  Mia  "_s } }, token);
        // The spaces around the name are trimmed before it is stored: "  Mia  " comes back as
        // "Mia".
        QCOMPARE(renamed.status, 200);
        QCOMPARE(renamed.json.value(u"display_name"_s).toString(), u"Mia"_s);
        QCOMPARE(renamed.json.value(u"tenant_slug"_s).toString(), u"demo"_s);
        // An empty name removes the field from the answer altogether. It also leaves the shared
        // demo member without the name set above.
        const Reply cleared = m_rest->patch(u"/v1/me"_s, { { u"display_name"_s, u""_s } }, token);
        QVERIFY(!cleared.json.contains(u"display_name"_s));
        // A number is refused rather than converted to the text "5".
        QCOMPARE(m_rest->patch(u"/v1/me"_s, { { u"display_name"_s, 5 } }, token).status, 400);

        const Reply usage = m_rest->get(u"/v1/me/usage"_s, token);
        QCOMPARE(usage.status, 200);
        // Both buckets have the same three fields. The type check on "used" catches a missing
        // field, which toInt() would silently turn into a plausible 0.
        for (const QString& bucket : { u"day"_s, u"month"_s }) {
            const QJsonObject b = usage.json.value(bucket).toObject();
            QVERIFY(b.value(u"used"_s).isDouble());
            QVERIFY(b.value(u"limit"_s).toInteger() > 0);
            // The reset time has to lie ahead; a bucket whose reset has passed would already be
            // due for a new period.
            QVERIFY(QDateTime::fromString(b.value(u"reset_at"_s).toString(), Qt::ISODate)
                > QDateTime::currentDateTimeUtc());
        }
    }

    // Runs on its own kernel with two-second tokens, because the shared one issues tokens that
    // last 900 seconds.
    void shortAccessTokensExpire() {
        KernelProcess shortLived;
        QVERIFY(shortLived.start({ u"--access-ttl"_s, u"2"_s }));
        Rest rest(shortLived.baseUrl());
        const Reply login = rest.login(kMemberEmail, kDemoPassword);
        QCOMPARE(login.json.value(u"expires_in"_s).toInt(), 2);
        const QString access = login.json.value(u"access_token"_s).toString();
        // Checked straight after the login, while the token is still inside its two seconds.
        QCOMPARE(rest.get(u"/v1/auth/me"_s, access).status, 200);
        // Expiry is stored in whole seconds, so the wait exceeds the two-second lifetime by more
        // than one full second to allow for rounding.
        QTest::qWait(3200);
        const Reply expired = rest.get(u"/v1/auth/me"_s, access);
        QCOMPARE(expired.status, 401);
        // An expired token gets the same code as a forged or garbled one.
        QCOMPARE(expired.errorCode(), u"invalid_token"_s);
        // The refresh token outlives the access token.
        const Reply refreshed = rest.post(u"/v1/auth/refresh"_s,
            { { u"refresh_token"_s, login.json.value(u"refresh_token"_s) } });
        QCOMPARE(refreshed.status, 200);
    }

    // A token survives a restart only if both the signing key and the session record do, so key
    // file and database are fixed together. The second half checks that a key that is too short
    // stops the kernel from starting.
    void signingKeyFromFileKeepsTokensAcrossRestarts() {
        QTemporaryDir dir;
        QFile secret(dir.filePath(u"secret"_s));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(QByteArray(40, 'k'));
        // Closing flushes the key to disk; the kernel, a separate process, could otherwise read an
        // empty file.
        secret.close();
        // Both starts use exactly these arguments. With a new database the session behind the
        // token would be missing, even if the signature still matched.
        const QStringList args { u"--data"_s, dir.filePath(u"db.sqlite"_s), u"--jwt-secret-file"_s,
            secret.fileName() };

        KernelProcess first;
        QVERIFY(first.start(args));
        const QString token = Rest(first.baseUrl()).token(kMemberEmail);
        QVERIFY(!token.isEmpty());
        // The first kernel has to let go of the database before the second one opens the same
        // file.
        first.stop();
        KernelProcess second;
        QVERIFY(second.start(args));
        QCOMPARE(Rest(second.baseUrl()).get(u"/v1/auth/me"_s, token).status, 200);

        QFile shortSecret(dir.filePath(u"short"_s));
        QVERIFY(shortSecret.open(QIODevice::WriteOnly));
        shortSecret.write("too short");
        shortSecret.close();
        // A plain QProcess is used because the wanted result is a process that ends by itself, not
        // a server to talk to.
        QProcess process;
        process.start(KernelProcess::binary(),
            { u"--listen"_s, u"127.0.0.1:0"_s, u"--jwt-secret-file"_s, shortSecret.fileName() });
        // A kernel that accepted the nine-byte key would keep running, and this wait would time
        // out and fail.
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
    }

    // The refused values are all eight characters long, so they test what a password consists of
    // and not just its length. The two accepted rows guard the other side: spaces are allowed
    // within a phrase, and a common word is allowed as part of something longer.
    void weakSelfChosenPasswordsAreRefused_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("eight spaces") << u"        "_s << false;
        QTest::newRow("tabs and spaces") << u" \t \t \t \t"_s << false;
        QTest::newRow("one letter repeated") << u"aaaaaaaa"_s << false;
        QTest::newRow("the word password") << u"password"_s << false;
        QTest::newRow("the word password in capitals") << u"PASSWORD"_s << false;
        QTest::newRow("counting digits") << u"12345678"_s << false;
        QTest::newRow("a passphrase with spaces") << u"  quiet harbour lamps  "_s << true;
        QTest::newRow("a word with a digit") << u"password-7q"_s << true;
    }
    void weakSelfChosenPasswordsAreRefused() {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        // Static, so it keeps counting across the rows. They share one kernel, and a reused
        // address would give 409 instead of the status under test. The first row uses weak1 and
        // change1, the second weak2 and change2.
        static int accounts = 0;
        const QString email = u"weak%1@example.test"_s.arg(++accounts);

        // At sign-up.
        const Reply signup = m_rest->post(
            u"/v1/auth/signup"_s, { { u"email"_s, email }, { u"password"_s, password } });
        // One expression serves both kinds of row: 201 for an accepted password, 400 for a refused
        // one.
        QCOMPARE(signup.status, accepted ? 201 : 400);
        if (!accepted)
            QCOMPARE(signup.errorCode(), u"weak_password"_s);

        // And when changing one's own password.
        const QString other = u"change%1@example.test"_s.arg(accounts);
        // The change needs an existing account, and in the refused rows the sign-up above made
        // none. A second address with an acceptable password provides it.
        const Reply created = m_rest->post(u"/v1/auth/signup"_s,
            { { u"email"_s, other }, { u"password"_s, u"a-fine-start-9"_s } });
        QCOMPARE(created.status, 201);
        // The token comes from the sign-up answer, so no further login is needed.
        const Reply changed = m_rest->post(u"/v1/me/password"_s,
            { { u"current_password"_s, u"a-fine-start-9"_s }, { u"new_password"_s, password } },
            created.json.value(u"access_token"_s).toString());
        QCOMPARE(changed.status, accepted ? 204 : 400);
        if (!accepted)
            QCOMPARE(changed.errorCode(), u"weak_password"_s);
    }

    // The first row is the control: the same hand-made token with matching ids must be accepted.
    // Without it, a mistake in how the token is built would also give 401 and make the second row
    // pass for the wrong reason.
    void tokenMustNameASessionOfItsOwnSubject_data() {
        QTest::addColumn<bool>("ownSession");
        QTest::newRow("the subject's own session") << true;
        QTest::newRow("another account's session") << false;
    }
    void tokenMustNameASessionOfItsOwnSubject() {
        QFETCH(bool, ownSession);
        // With the signing key leaked, a member could pair the administrator's id with the
        // member's own live session.
        QTemporaryDir dir;
        // The test picks the signing key itself, which is what lets it sign a token the kernel
        // will verify.
        const QByteArray key(40, 'z');
        QFile secret(dir.filePath(u"jwt.key"_s));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(key);
        secret.close();
        KernelProcess kernel;
        QVERIFY(kernel.start({ u"--jwt-secret-file"_s, secret.fileName() }));
        Rest rest(kernel.baseUrl());
        // Real sign-ins supply the claims, so both session ids belong to live sessions and only
        // the pairing is wrong in the second row.
        const QJsonObject member = claims(rest.token(kMemberEmail));
        const QJsonObject admin = claims(rest.token(kAdminEmail));

        // Subject, tenant and role stay the administrator's; just the session id and the expiry
        // are replaced.
        QJsonObject forged = admin;
        forged.insert(u"sid"_s, (ownSession ? admin : member).value(u"sid"_s));
        // Ten minutes ahead, so expiry can play no part in the result.
        forged.insert(u"exp"_s, QDateTime::currentSecsSinceEpoch() + 600);
        // JWT parts are written in the URL alphabet and without '=' padding.
        constexpr auto b64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
        const QByteArray input = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(b64) + '.'
            + QJsonDocument(forged).toJson(QJsonDocument::Compact).toBase64(b64);
        // The signature covers the encoded header and payload with the dot between them, exactly
        // as sent, so the text must not be encoded anew after signing.
        const QByteArray token = input + '.'
            + QMessageAuthenticationCode::hash(input, key, QCryptographicHash::Sha256).toBase64(b64);

        QCOMPARE(rest.get(u"/v1/auth/me"_s, QString::fromLatin1(token)).status, ownSession ? 200 : 401);
        // The WebSocket has its own way of signing in with a token, and it must reach the same
        // verdict as the REST route.
        Live live;
        QCOMPARE(live.openAuthed(kernel.wsUrl(), QString::fromLatin1(token)), ownSession);
    }

    // Failures are counted for an account and an address together. The last two rows change one
    // half of the pair each and must get through, so guessing neither locks the owner out
    // elsewhere nor blocks other users of that address.
    void failedSignInsAreThrottledPerAccountAndAddress_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("status");
        QTest::newRow("the guessing pair, even with the right password")
            << kMemberEmail << u"127.0.0.2"_s << 429;
        QTest::newRow("the same account from another address") << kMemberEmail << u"127.0.0.3"_s << 200;
        QTest::newRow("another account from the guessing address")
            << kAdminEmail << u"127.0.0.2"_s << 200;
    }
    void failedSignInsAreThrottledPerAccountAndAddress() {
        QFETCH(QString, email);
        QFETCH(QString, source);
        QFETCH(int, status);
        KernelProcess kernel;
        // Three failures are free, and the wait of 600 seconds is far longer than the test, so it
        // cannot run out before the last sign-in.
        QVERIFY(kernel.start({ u"--login-free-failures"_s, u"3"_s, u"--login-backoff"_s, u"600"_s }));
        // Failures one to three are free and the fourth still gets 401. Only the next attempt from
        // this pair meets the wait and gets 429.
        for (int attempt = 0; attempt < 3; ++attempt)
            QCOMPARE(signIn(kernel, u"127.0.0.2"_s, kMemberEmail, u"wrong-guess"_s).status, 401);
        // The fourth wrong guess is counted and starts the wait.
        QCOMPARE(signIn(kernel, u"127.0.0.2"_s, kMemberEmail, u"wrong-guess"_s).status, 401);

        // The password is right in every row. A 429 therefore shows that the wait is checked
        // regardless of the password, and a 200 that the other pairs are unaffected.
        const Reply reply = signIn(kernel, source, email, kDemoPassword);
        QCOMPARE(reply.status, status);
        if (status == 429)
            QCOMPARE(reply.errorCode(), u"auth_throttled"_s);
    }

    // The rows combine three jobs with two kinds of second request. An unrelated request must be
    // answered while the hash runs, and a second job must be turned away at once instead of
    // queuing behind the first.
    void passwordHashingDoesNotHoldUpOtherRequests_data() {
        // What hashes a password: a sign-in, or an administrator creating an account or resetting
        // a member's password.
        QTest::addColumn<QString>("job");
        // The request sent meanwhile: an unrelated one, or another job of the same kind.
        QTest::addColumn<bool>("sameJob");
        QTest::newRow("an unrelated request") << u"sign-in"_s << false;
        QTest::newRow("a sign-in beyond the job limit") << u"sign-in"_s << true;
        QTest::newRow("an unrelated request while an account is created") << u"create"_s << false;
        QTest::newRow("an account created beyond the job limit") << u"create"_s << true;
        QTest::newRow("an unrelated request while a password is reset") << u"reset"_s << false;
        QTest::newRow("a password reset beyond the job limit") << u"reset"_s << true;
    }
    void passwordHashingDoesNotHoldUpOtherRequests() {
        QFETCH(QString, job);
        QFETCH(bool, sameJob);
        // A hash slow enough that a stalled event loop could not go unnoticed.
        KernelProcess kernel;
        // With one hash job allowed, a single slow request fills the limit, and the next job is
        // already one too many.
        QVERIFY(kernel.start({ u"--pbkdf2-iterations"_s, u"600000"_s, u"--max-hash-jobs"_s, u"1"_s }));
        Rest rest(kernel.baseUrl());
        QString admin;
        QString memberId;
        // These sign-ins hash passwords too, so they have to be finished before the measured job
        // starts; later they would take up the only job slot.
        if (job != u"sign-in"_s) {
            admin = rest.token(kAdminEmail);
            memberId = rest.get(u"/v1/auth/me"_s, rest.token(kMemberEmail)).json.value(u"id"_s).toString();
            // An empty token or id would turn the job into a quick refusal, and nothing slow would
            // be running.
            QVERIFY(!admin.isEmpty() && !memberId.isEmpty());
        }
        // The job's request, the answer it ends with, and the password that signs in after it.
        static int accounts = 0;
        // Returns the request with the status line that marks its success, and fills in the
        // credentials that must work afterwards.
        const auto jobRequest = [&](QString& email, QString& password) -> std::pair<QByteArray, QByteArray> {
            // The counter rises on each call, so two jobs of one row get different addresses and
            // passwords. Two "create" jobs with the same address could end in a 409 instead of
            // showing the limit.
            password = u"set-by-the-admin-%1"_s.arg(++accounts);
            if (job == u"create"_s) {
                email = u"hashed%1@example.test"_s.arg(accounts);
                return { postRequest(u"/v1/admin/identities"_s,
                             { { u"email"_s, email }, { u"initial_password"_s, password }, { u"role"_s, u"user"_s } },
                             admin),
                    "HTTP/1.1 201" };
            }
            if (job == u"reset"_s) {
                email = kMemberEmail;
                return { postRequest(u"/v1/admin/identities/%1/password"_s.arg(memberId),
                             { { u"new_password"_s, password } }, admin),
                    "HTTP/1.1 204" };
            }
            // A sign-in stores nothing, so it uses the demo password in place of the one composed
            // above.
            email = kMemberEmail;
            password = kDemoPassword;
            return { signInRequest(email, password), "HTTP/1.1 200" };
        };
        QString email, password;
        const auto [request, done] = jobRequest(email, password);
        RawPeer slow;
        QVERIFY(slow.connect(kernel.port()));
        // Returns once the bytes are written, without waiting for an answer, so the hash can run
        // while the second peer connects.
        slow.write(request);

        QString otherEmail, otherPassword;
        // The unrelated request carries no token. It needs no hash and is answered with a quick
        // 401, which serves as the sign that the kernel is responsive.
        const QByteArray other = sameJob ? jobRequest(otherEmail, otherPassword).first
                                         : QByteArray("GET /v1/auth/me HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        RawPeer second;
        QVERIFY(second.connect(kernel.port()));
        second.write(other);
        // A job beyond the limit gets 503; its body is then checked for the code "busy".
        const QByteArray answer = sameJob ? "HTTP/1.1 503" : "HTTP/1.1 401";
        // The long limit only keeps a slow machine from failing the test. Whether the answer came
        // in time is decided by the look at the first peer below.
        QVERIFY2(second.waitFor(answer, 20000), second.received().constData());
        if (sameJob)
            QVERIFY(second.waitFor("\"busy\""));
        // Answered while the first job's password is still being hashed. One short look at the
        // socket: on loopback, an answer the kernel wrote before this one would be there already.
        QVERIFY2(!slow.waitFor("HTTP/1.1", 1), slow.received().constData());
        // The first job must still finish with its own success status, undisturbed by the request
        // that overtook it.
        QVERIFY2(slow.waitFor(done, 20000), slow.received().constData());
        // The hash that was worked out aside is the one kept.
        QCOMPARE(rest.login(email, password).status, 200);
    }

    // Two limits can end a sign-in: too long without a refresh, or too long since it began. Each
    // row is timed so that just one of them applies.
    void signInsExpire_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("refreshes"); // refreshes about a second apart that succeed
        QTest::addColumn<int>("waitMs"); // then a pause before the refresh that must fail
        // No refresh is made, and the pause of 2.5 s exceeds the idle time of one second.
        QTest::newRow("left unused longer than the idle time")
            << QStringList { u"--session-idle-timeout"_s, u"1"_s } << 0 << 2500;
        // Refreshes at about 1 s and 2 s keep the idle limit of 2 s away. The last pause of 1.5 s
        // is shorter than that limit too, but it ends about 3.5 s after the sign-in, past the
        // lifetime of 3 s.
        QTest::newRow("kept in use past its lifetime")
            << QStringList { u"--session-idle-timeout"_s, u"2"_s, u"--session-lifetime"_s, u"3"_s }
            << 2 << 1500;
    }
    void signInsExpire() {
        QFETCH(QStringList, options);
        QFETCH(int, refreshes);
        QFETCH(int, waitMs);
        KernelProcess kernel;
        QVERIFY(kernel.start(options));
        Rest rest(kernel.baseUrl());
        Reply tokens = rest.login(kMemberEmail, kDemoPassword);
        QCOMPARE(tokens.status, 200);
        for (int i = 0; i < refreshes; ++i) {
            QTest::qWait(1000);
            // Each refresh replaces the token, so the answer is kept for the next round; sending
            // the old one again would test reuse instead of expiry.
            tokens = rest.post(u"/v1/auth/refresh"_s,
                { { u"refresh_token"_s, tokens.json.value(u"refresh_token"_s) } });
            QCOMPARE(tokens.status, 200);
        }
        QTest::qWait(waitMs);
        const Reply expired = rest.post(
            u"/v1/auth/refresh"_s, { { u"refresh_token"_s, tokens.json.value(u"refresh_token"_s) } });
        QCOMPARE(expired.status, 401);
        // The code differs from those for unknown and reused tokens, so a client can tell that the
        // sign-in has simply run out.
        QCOMPARE(expired.errorCode(), u"session_expired"_s);
        // The access token ends with its session, although its own expiry has not been reached.
        QCOMPARE(rest.get(u"/v1/auth/me"_s, tokens.json.value(u"access_token"_s).toString()).status, 401);
    }

    // The same overdue deletion is carried out on three occasions: when the owner tries to return
    // too late, on the periodic maintenance, and when the kernel starts.
    void scheduledDeletionsArePurged_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("a restore after the purge date") << u"restore"_s;
        QTest::newRow("by the maintenance timer") << u"timer"_s;
        QTest::newRow("at the next start") << u"restart"_s;
    }
    void scheduledDeletionsArePurged() {
        QFETCH(QString, when);
        QTemporaryDir dir;
        // Deletions fall due after one second. Only the timer row gets a one-second maintenance
        // interval; the others get an hour, so the timer cannot do the work they mean to see done
        // elsewhere.
        const QStringList options { u"--data"_s, dir.filePath(u"kernel.sqlite"_s), u"--deletion-grace"_s,
            u"1"_s, u"--maintenance-interval"_s, when == u"timer"_s ? u"1"_s : u"3600"_s };
        KernelProcess kernel;
        QVERIFY(kernel.start(options));
        QString memberId;
        {
            // This client lives only inside the block, since a restarted kernel may listen on
            // another port. A new client is made after the possible restart.
            Rest rest(kernel.baseUrl());
            const QString member = rest.token(kMemberEmail);
            // The id has to be read before the deletion, which ends the session that this token
            // belongs to.
            memberId = rest.get(u"/v1/auth/me"_s, member).json.value(u"id"_s).toString();
            QCOMPARE(rest.del(u"/v1/me"_s, member).status, 200);
        }
        if (when == u"restart"_s) {
            kernel.stop();
            // The one-second grace runs out while the kernel is stopped, so the deletion is
            // already overdue at the next start.
            QTest::qWait(1500);
            QVERIFY(kernel.start(options));
        }
        Rest rest(kernel.baseUrl());
        const QString admin = rest.token(kAdminEmail);
        // Asks the kernel anew on each call, which makes it usable for polling.
        const auto listed = [&] {
            const QJsonArray list = rest.get(u"/v1/admin/identities"_s, admin).json.value(u"identities"_s).toArray();
            // By id: a restart with --seed-demo makes a new demo member.
            return std::any_of(list.begin(), list.end(), [&memberId](const QJsonValue& v) {
                return v.toObject().value(u"id"_s).toString() == memberId;
            });
        };
        if (when == u"restore"_s) {
            // Waits until the purge date has passed, with no maintenance due for an hour, so the
            // sign-in itself meets an overdue account.
            QTest::qWait(1500);
            // The password is right and a restore is requested, yet the answer is the one for an
            // unknown account: after the date there is nothing left to restore.
            const Reply restored = rest.login(kMemberEmail, kDemoPassword, true);
            QCOMPARE(restored.status, 401);
            QCOMPARE(restored.errorCode(), u"invalid_credentials"_s);
        } else if (when == u"timer"_s) {
            // The moment of the timer's run is not known exactly, so the list is polled for up to
            // ten seconds instead of being read after a fixed pause.
            QTRY_VERIFY_WITH_TIMEOUT(!listed(), 10000);
        }
        // Applies to all three rows. For the restart it is the only check of the list, made
        // without waiting, so the purge must be complete by the time the kernel serves requests.
        QVERIFY(!listed());
    }

    // Listening on all interfaces must be asked for explicitly. Otherwise the kernel exits with
    // code 2, as it does for a short key, and its error output names the option that would permit
    // it.
    void refusesPublicAddressWithoutFlag() {
        QProcess process;
        process.start(KernelProcess::binary(), { u"--listen"_s, u"0.0.0.0:0"_s });
        // A kernel that did start listening would not exit, and the test would fail here after
        // five seconds.
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("--public"));
    }
};

// Provides a main() with a QCoreApplication and no GUI, so the tests run without a display while
// timers and sockets still have an event loop.
QTEST_GUILESS_MAIN(TestKernelAuth)
#include "tst_kernel_auth.moc"
