// Conversations and transcripts over REST: paging both ways, rename, pin, delete, tenant
// isolation and persistence across a restart.

#include "kernel_harness.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kt;

// Most tests share one kernel and the demo member's account, so conversations pile up from test to
// test. A test that needs exact totals signs up a new account or counts within one new
// conversation. The two restart tests start their own kernels on a database file, because they
// have to stop one process and open the same data with another.
class TestKernelSessions : public QObject {
    Q_OBJECT

private:
    KernelProcess m_kernel;
    std::unique_ptr<Rest> m_rest;
    QString m_member;

    // Opens `count` conversations over the WebSocket and returns their ids.
    QStringList openConversations(const QString& token, int count) {
        Live live;
        // Failure is reported as an empty list, so callers check the size or the first id before
        // going on.
        if (!live.openAuthed(m_kernel.wsUrl(), token))
            return {};
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            ids.append(newUuid());
            live.send({ { u"type"_s, u"start_session"_s }, { u"sessionId"_s, ids.last() } });
            // Waits for the reply and compares its id before opening the next conversation. This
            // keeps creation in step with the list, so the first id belongs to the oldest
            // conversation, which renamePinAndDelete relies on.
            const auto ready = live.waitFor(u"session_ready"_s);
            if (!ready || ready->value(u"sessionId"_s).toString() != ids.last())
                return {};
        }
        return ids;
    }

    // Runs `turns` demo turns in one conversation; returns the user message ids.
    QStringList runTurns(const QString& token, const QString& sessionId, int turns) {
        Live live;
        if (!live.openAuthed(m_kernel.wsUrl(), token))
            return {};
        // The conversation is opened once and then reused for all turns on the same socket.
        live.send({ { u"type"_s, u"start_session"_s }, { u"sessionId"_s, sessionId } });
        if (!live.waitFor(u"session_ready"_s))
            return {};
        QStringList ids;
        for (int i = 0; i < turns; ++i) {
            ids.append(newUuid());
            live.send({ { u"type"_s, u"user_input"_s }, { u"sessionId"_s, sessionId },
                { u"text"_s, u"message %1"_s.arg(i) }, { u"messageId"_s, ids.last() } });
            // The next message goes out only after the previous turn has stopped, so turns do not
            // overlap and the transcript order is predictable.
            if (!live.waitFor(u"message_stop"_s))
                return {};
        }
        return ids;
    }

    // Fetches a single page of up to 100 entries and does not follow a cursor. That covers the
    // longest transcript here, 54 entries; a test with more than 100 would silently get only the
    // first part. A failed request gives an empty list.
    QList<QJsonObject> allEntries(const QString& token, const QString& sessionId) {
        QList<QJsonObject> out;
        for (const QJsonValue& v :
            m_rest->get(u"/v1/sessions/%1/transcript?limit=100"_s.arg(sessionId), token)
                .json.value(u"entries"_s)
                .toArray())
            out.append(v.toObject());
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_kernel.start(), qPrintable(m_kernel.errorOutput()));
        m_rest = std::make_unique<Rest>(m_kernel.baseUrl());
        m_member = m_rest->token(kMemberEmail);
        QVERIFY(!m_member.isEmpty());
    }

    void conversationListPagesBy100() {
        // A new account has no conversations yet, so its list holds exactly the 130 opened here.
        // The shared member's list would also contain those of other tests.
        const QString token = m_rest
                                  ->post(u"/v1/auth/signup"_s,
                                      { { u"email"_s, u"pager@example.test"_s },
                                          { u"password"_s, u"pager-password"_s } })
                                  .json.value(u"access_token"_s)
                                  .toString();
        const QStringList ids = openConversations(token, 130);
        QCOMPARE(ids.size(), 130);

        const Reply first = m_rest->get(u"/v1/sessions?limit=100"_s, token);
        QCOMPARE(first.status, 200);
        const QJsonArray items1 = first.json.value(u"items"_s).toArray();
        QCOMPARE(items1.size(), 100);
        const QString cursor = first.json.value(u"nextCursor"_s).toString();
        QVERIFY(!cursor.isEmpty());

        // The cursor is passed back just as it was received. With 130 conversations, the first
        // page holds 100 and this one the remaining 30.
        const Reply second = m_rest->get(u"/v1/sessions?limit=100&cursor="_s + cursor, token);
        const QJsonArray items2 = second.json.value(u"items"_s).toArray();
        QCOMPARE(items2.size(), 30);
        // The end of the list is marked by leaving the key out, not by an empty cursor.
        QVERIFY(!second.json.contains(u"nextCursor"_s));

        QSet<QString> seen;
        // Kept across both pages, so the order is also checked where page one ends and page two
        // begins.
        QString previous;
        for (const QJsonArray& items : { items1, items2 }) {
            for (const QJsonValue& v : items) {
                const QJsonObject row = v.toObject();
                seen.insert(row.value(u"sessionId"_s).toString());
                QVERIFY(row.value(u"createdAt"_s).isString());
                // The default of true makes a missing or non-boolean value fail, where a plain
                // toBool() would turn it into false and pass.
                QCOMPARE(row.value(u"pinned"_s).toBool(true), false);
                const QString lastSeen = row.value(u"lastSeenAt"_s).toString();
                // Timestamps are compared as text, which works while they share one fixed format
                // with the largest unit first. Equal values are allowed, since conversations
                // opened in quick succession may get the same time.
                QVERIFY(previous.isEmpty() || lastSeen <= previous); // newest first
                previous = lastSeen;
            }
        }
        // Compares the ids as sets. If paging repeated one conversation and skipped another, the
        // rows would still add up to 130, but seen would hold only 129 ids and differ.
        QCOMPARE(seen, QSet<QString>(ids.begin(), ids.end()));

        // A malformed cursor and a limit of zero are refused, not quietly replaced by defaults.
        QCOMPARE(m_rest->get(u"/v1/sessions?cursor=garbage!"_s, token).status, 400);
        QCOMPARE(m_rest->get(u"/v1/sessions?limit=0"_s, token).status, 400);
    }

    void renamePinAndDelete() {
        // Takes the older of the two conversations, so that only pinning can bring it to the top
        // later. value(0) gives an empty string if opening failed, which the next check catches.
        const QString id = openConversations(m_member, 2).value(0);
        QVERIFY(!id.isEmpty());

        const Reply renamed
            = m_rest->patch(u"/v1/sessions/"_s + id, { { u"title"_s, u"Trip plans"_s } }, m_member);
        QCOMPARE(renamed.status, 200);
        QCOMPARE(renamed.json.value(u"title"_s).toString(), u"Trip plans"_s);
        // Sends only the pinned field. The title read back below must still be "Trip plans", so a
        // patch has to leave fields it does not mention alone.
        const Reply pinned
            = m_rest->patch(u"/v1/sessions/"_s + id, { { u"pinned"_s, true } }, m_member);
        QCOMPARE(pinned.json.value(u"pinned"_s).toBool(), true);

        const Reply detail = m_rest->get(u"/v1/sessions/"_s + id, m_member);
        QCOMPARE(detail.json.value(u"title"_s).toString(), u"Trip plans"_s);
        // Pinned conversations lead the list even though the other one is newer.
        const QJsonArray items
            = m_rest->get(u"/v1/sessions"_s, m_member).json.value(u"items"_s).toArray();
        // This holds because no earlier test pins a conversation of the shared member; a second
        // pinned one could take first place.
        QCOMPARE(items.first().toObject().value(u"sessionId"_s).toString(), id);

        // Four ways to be wrong: a title that is not a string, a pinned value that is not a
        // boolean, a body with nothing to change, and a title of spaces only.
        for (const QJsonObject& bad :
            { QJsonObject { { u"title"_s, 3 } }, QJsonObject { { u"pinned"_s, u"yes"_s } },
                QJsonObject {}, QJsonObject { { u"title"_s, u"   "_s } } }) {
            const Reply reply = m_rest->patch(u"/v1/sessions/"_s + id, bad, m_member);
            QCOMPARE(reply.status, 400);
            QCOMPARE(reply.errorCode(), u"invalid_request"_s);
        }
        // Reads the title again to show that the refused patches changed nothing.
        QCOMPARE(m_rest->get(u"/v1/sessions/"_s + id, m_member).json.value(u"title"_s).toString(),
            u"Trip plans"_s);

        QCOMPARE(m_rest->del(u"/v1/sessions/"_s + id, m_member).status, 204);
        QCOMPARE(m_rest->get(u"/v1/sessions/"_s + id, m_member).status, 404);
        // Deleting twice gives 404 the second time, so a client can tell that the conversation was
        // already gone.
        QCOMPARE(m_rest->del(u"/v1/sessions/"_s + id, m_member).status, 404);
        for (const QJsonValue& v :
            m_rest->get(u"/v1/sessions"_s, m_member).json.value(u"items"_s).toArray())
            QVERIFY(v.toObject().value(u"sessionId"_s).toString() != id);
    }

    void transcriptPagesBothWays() {
        const QString id = newUuid();
        // Eighteen turns of three entries make 54, just over one page of 50, so each direction
        // needs a second page with 4 entries.
        const QStringList userIds = runTurns(m_member, id, 18);
        QCOMPARE(userIds.size(), 18);
        const QList<QJsonObject> all = allEntries(m_member, id);
        QCOMPARE(all.size(), 54); // user, thinking and assistant entry per turn
        // The user entry keeps the messageId chosen by the client as its uuid.
        QCOMPARE(all.first().value(u"uuid"_s).toString(), userIds.first());
        // Only user and assistant entries count as messages: 18 turns times 2 is 36, and the 18
        // thinking entries are left out.
        QCOMPARE(
            m_rest->get(u"/v1/sessions/"_s + id, m_member).json.value(u"messageCount"_s).toInt(),
            36);

        // Newest 50, oldest first, then the 4 before them.
        const Reply newest = m_rest->get(
            u"/v1/sessions/%1/transcript?limit=50&direction=before"_s.arg(id), m_member);
        const QJsonArray page1 = newest.json.value(u"entries"_s).toArray();
        QCOMPARE(page1.size(), 50);
        QCOMPARE(page1.last().toObject(), all.last());
        // Without a cursor, "before" starts from the end. The newest 50 of 54 entries are those at
        // index 4 to 53, still listed oldest first.
        QCOMPARE(page1.first().toObject(), all.at(4));
        const QString older = newest.json.value(u"nextCursor"_s).toString();
        // The cursor is the uuid of the oldest entry on the page and is itself excluded from the
        // next request, which returns index 0 to 3. If it were included, the entry at index 4
        // would appear twice.
        QCOMPARE(older, all.at(4).value(u"uuid"_s).toString());
        const Reply oldest = m_rest->get(
            u"/v1/sessions/%1/transcript?limit=50&cursor=%2&direction=before"_s.arg(id, older),
            m_member);
        const QJsonArray page2 = oldest.json.value(u"entries"_s).toArray();
        QCOMPARE(page2.size(), 4);
        QCOMPARE(page2.first().toObject(), all.first());
        QVERIFY(!oldest.json.contains(u"nextCursor"_s));

        // Forward from the start, then after a known entry.
        const Reply forward
            = m_rest->get(u"/v1/sessions/%1/transcript?limit=50"_s.arg(id), m_member);
        // With no direction given, paging runs forward: index 0 to 49, with the last entry as the
        // cursor. The request after it returns index 50 to 53.
        QCOMPARE(forward.json.value(u"entries"_s).toArray().size(), 50);
        QCOMPARE(
            forward.json.value(u"nextCursor"_s).toString(), all.at(49).value(u"uuid"_s).toString());
        const Reply rest = m_rest->get(u"/v1/sessions/%1/transcript?limit=50&cursor=%2"_s.arg(
                                           id, all.at(49).value(u"uuid"_s).toString()),
            m_member);
        QCOMPARE(rest.json.value(u"entries"_s).toArray().size(), 4);
        const Reply none = m_rest->get(u"/v1/sessions/%1/transcript?cursor=%2"_s.arg(
                                           id, all.last().value(u"uuid"_s).toString()),
            m_member);
        // A cursor on the last entry is valid and gives an empty page, not an error, so a client
        // can use it to ask for anything newer.
        QCOMPARE(none.json.value(u"entries"_s).toArray().size(), 0);

        // An id that is not in the transcript is an error of its own and does not restart paging
        // from the beginning.
        QCOMPARE(
            m_rest->get(u"/v1/sessions/%1/transcript?cursor=nope"_s.arg(id), m_member).errorCode(),
            u"invalid_cursor"_s);
        QCOMPARE(m_rest->get(u"/v1/sessions/%1/transcript?direction=sideways"_s.arg(id), m_member)
                     .status,
            400);
    }

    void transcriptEntryFormats() {
        const QString id = newUuid();
        Live live;
        QVERIFY(live.openAuthed(m_kernel.wsUrl(), m_member));
        // The space after \xe0 matters: a hex escape takes in as many hex digits as follow, and
        // the "f" of "fake" is one. Base64 is plain ASCII, so fromLatin1 loses nothing.
        const QString image
            = QString::fromLatin1(QByteArray("\xff\xd8\xff\xe0 fake jpeg").toBase64());
        // The text starts with /tool so that the demo agent also runs a tool, which adds a fourth
        // entry to the usual three.
        live.send({ { u"type"_s, u"user_input"_s }, { u"sessionId"_s, id },
            { u"text"_s, u"/tool look at this"_s }, { u"messageId"_s, newUuid() },
            { u"attachments"_s,
                QJsonArray { QJsonObject {
                    { u"mime"_s, u"image/jpeg"_s }, { u"dataBase64"_s, image } } } } });
        QVERIFY(live.waitFor(u"message_stop"_s));

        const QList<QJsonObject> entries = allEntries(m_member, id);
        QStringList kinds;
        for (const QJsonObject& e : entries) {
            kinds.append(e.value(u"type"_s).toString());
            QVERIFY(e.value(u"timestamp"_s).toDouble() > 1.6e12);
            QVERIFY(!e.value(u"uuid"_s).toString().isEmpty());
        }
        QCOMPARE(kinds, (QStringList { u"user"_s, u"thinking"_s, u"assistant"_s, u"tool"_s }));
        const QJsonObject user = entries[0].value(u"message"_s).toObject();
        // The content of a user message is a plain string, while the assistant's content below is
        // an array of blocks. Code that reads transcripts has to handle both.
        QCOMPARE(user.value(u"content"_s).toString(), u"/tool look at this"_s);
        const QJsonObject attachment = user.value(u"attachments"_s).toArray().first().toObject();
        QCOMPARE(attachment.value(u"mime"_s).toString(), u"image/jpeg"_s);
        QCOMPARE(attachment.value(u"dataBase64"_s).toString(), image);
        // The thinking entry points back to the user message it answers.
        QCOMPARE(
            entries[1].value(u"parentUuid"_s).toString(), entries[0].value(u"uuid"_s).toString());
        const QJsonArray blocks
            = entries[2].value(u"message"_s).toObject().value(u"content"_s).toArray();
        QVERIFY(blocks.first().toObject().value(u"text"_s).toString().contains(
            u"I received an image"_s));
        const QJsonObject tool = entries[3].value(u"message"_s).toObject();
        QCOMPARE(tool.value(u"toolName"_s).toString(), u"web_search"_s);
        // As with pinned above, the default of true makes a missing flag fail.
        QCOMPARE(tool.value(u"isError"_s).toBool(true), false);
        QVERIFY(tool.value(u"tool_use_id"_s).toString().startsWith(u"toolu_"_s));
        QVERIFY(tool.value(u"description"_s).toString().startsWith(u"Found 3 results"_s));
    }

    void tenantsAndIdentitiesAreIsolated() {
        // The member's conversation, with one turn in it.
        const QString id = newUuid();
        QCOMPARE(runTurns(m_member, id, 1).size(), 1);
        // A copy of the conversation's details, compared at the end to show that the refused
        // requests left no mark.
        const QJsonObject before = m_rest->get(u"/v1/sessions/"_s + id, m_member).json;

        // Signing up puts the outsider in a different tenant. Together with the administrator, the
        // loop covers a stranger and a colleague with more rights.
        const QString outsider = m_rest
                                     ->post(u"/v1/auth/signup"_s,
                                         { { u"email"_s, u"outsider@example.test"_s },
                                             { u"password"_s, u"outsider-pass"_s } })
                                     .json.value(u"access_token"_s)
                                     .toString();
        const QString admin = m_rest->token(kAdminEmail); // same tenant, other identity
        for (const QString& token : { outsider, admin }) {
            // The answer is 404 and not 403, so it does not give away that a conversation with
            // this id exists. An administrator gets the same answer for a member's conversation.
            QCOMPARE(m_rest->get(u"/v1/sessions/"_s + id, token).status, 404);
            QCOMPARE(m_rest->get(u"/v1/sessions/%1/transcript"_s.arg(id), token).status, 404);
            QCOMPARE(
                m_rest->patch(u"/v1/sessions/"_s + id, { { u"title"_s, u"mine now"_s } }, token)
                    .status,
                404);
            QCOMPARE(m_rest->del(u"/v1/sessions/"_s + id, token).status, 404);
            for (const QJsonValue& v :
                m_rest->get(u"/v1/sessions"_s, token).json.value(u"items"_s).toArray())
                QVERIFY(v.toObject().value(u"sessionId"_s).toString() != id);

            Live live;
            QVERIFY(live.openAuthed(m_kernel.wsUrl(), token));
            for (const QString& type :
                { u"resume_session"_s, u"user_input"_s, u"cancel"_s, u"start_session"_s }) {
                // One frame carries the fields of all four message types. The error is awaited
                // before the next frame is sent, so each answer belongs to its own request, and
                // the socket has to stay usable after an error.
                live.send({ { u"type"_s, type }, { u"sessionId"_s, id }, { u"text"_s, u"hijack"_s },
                    { u"messageId"_s, newUuid() } });
                const auto error = live.waitFor(u"error"_s);
                QVERIFY(error);
                // Either code is accepted. The message type is printed on failure, because the
                // loop would otherwise not show which one went wrong.
                QVERIFY2(error->value(u"code"_s).toString() == u"session_not_found"_s
                        || error->value(u"code"_s).toString() == u"session_conflict"_s,
                    qPrintable(type));
            }
        }
        QCOMPARE(m_rest->get(u"/v1/sessions/"_s + id, m_member).json, before);
        // Still the three entries of the one turn, so no "hijack" text was stored.
        QCOMPARE(allEntries(m_member, id).size(), 3);

        // Administration stays inside the administrator's tenant.
        const QString outsiderId
            = m_rest->get(u"/v1/auth/me"_s, outsider).json.value(u"id"_s).toString();
        const QJsonArray demoPeople
            = m_rest->get(u"/v1/admin/identities"_s, admin).json.value(u"identities"_s).toArray();
        // The outsider must not appear in the administrator's list. The calls below then use the
        // id directly, since being unlisted alone would not stop someone who knows it.
        for (const QJsonValue& v : demoPeople)
            QVERIFY(v.toObject().value(u"id"_s).toString() != outsiderId);
        QCOMPARE(m_rest->del(u"/v1/admin/identities/"_s + outsiderId, admin).status, 404);
        QCOMPARE(m_rest
                     ->post(u"/v1/admin/identities/%1/password"_s.arg(outsiderId),
                         { { u"new_password"_s, u"taken-over"_s } }, admin)
                     .status,
            404);
        QCOMPARE(m_rest
                     ->post(u"/v1/admin/identities/%1/role"_s.arg(outsiderId),
                         { { u"role"_s, u"tenant_admin"_s } }, admin)
                     .status,
            404);
        // The outsider's token and old password still work, so the refused delete and password
        // change had no effect.
        QCOMPARE(m_rest->get(u"/v1/auth/me"_s, outsider).status, 200);
        QCOMPARE(m_rest->login(u"outsider@example.test"_s, u"outsider-pass"_s).status, 200);
    }

    void administration() {
        const QString admin = m_rest->token(kAdminEmail);
        const QString member = m_rest->token(kMemberEmail);
        // The member is signed in but lacks the role, hence 403. A token that is no longer
        // accepted gives 401, as at the end of this test.
        QCOMPARE(m_rest->get(u"/v1/admin/identities"_s, member).status, 403);
        QCOMPARE(m_rest
                     ->post(u"/v1/admin/identities"_s,
                         { { u"email"_s, u"x@demo.orvane.test"_s },
                             { u"initial_password"_s, u"x"_s }, { u"role"_s, u"user"_s } },
                         member)
                     .status,
            403);

        const Reply created = m_rest->post(u"/v1/admin/identities"_s,
            { { u"email"_s, u"bea@demo.orvane.test"_s }, { u"initial_password"_s, u"any"_s },
                { u"display_name"_s, u"Bea"_s }, { u"role"_s, u"user"_s } },
            admin);
        QCOMPARE(created.status, 201);
        const QString beaId = created.json.value(u"id"_s).toString();
        QVERIFY(created.json.value(u"created_at"_s).isString());
        QCOMPARE(created.json.value(u"role"_s).toString(), u"user"_s);
        // The same address a second time is a conflict, even though the request is otherwise like
        // the first.
        QCOMPARE(m_rest
                     ->post(u"/v1/admin/identities"_s,
                         { { u"email"_s, u"bea@demo.orvane.test"_s },
                             { u"initial_password"_s, u"any"_s }, { u"role"_s, u"user"_s } },
                         admin)
                     .status,
            409);
        // Uses an address not taken yet, so the unknown role is the only reason left for the
        // refusal and a conflict cannot mask it.
        QCOMPARE(m_rest
                     ->post(u"/v1/admin/identities"_s,
                         { { u"email"_s, u"cy@demo.orvane.test"_s },
                             { u"initial_password"_s, u"any"_s }, { u"role"_s, u"owner"_s } },
                         admin)
                     .errorCode(),
            u"invalid_role"_s);

        // This token has to be fetched before the promotion. One issued afterwards would not show
        // that a role change reaches tokens already handed out.
        const QString beaToken = m_rest->token(u"bea@demo.orvane.test"_s, u"any"_s);
        QVERIFY(!beaToken.isEmpty());
        const Reply promoted = m_rest->post(u"/v1/admin/identities/%1/role"_s.arg(beaId),
            { { u"role"_s, u"tenant_admin"_s } }, admin);
        QCOMPARE(promoted.json.value(u"role"_s).toString(), u"tenant_admin"_s);
        // The role is read fresh, so Bea's existing token already carries the new rights.
        QCOMPARE(m_rest->get(u"/v1/admin/identities"_s, beaToken).status, 200);

        QCOMPARE(m_rest
                     ->post(u"/v1/admin/identities/%1/password"_s.arg(beaId),
                         { { u"new_password"_s, u"fresh"_s } }, admin)
                     .status,
            204);
        QCOMPARE(m_rest->login(u"bea@demo.orvane.test"_s, u"fresh"_s).status, 200);

        const QString adminId = m_rest->get(u"/v1/auth/me"_s, admin).json.value(u"id"_s).toString();
        // An administrator can neither delete nor demote themselves. Besides checking that rule,
        // the refusals keep the admin token usable for the delete that follows.
        QCOMPARE(m_rest->del(u"/v1/admin/identities/"_s + adminId, admin).errorCode(),
            u"cannot_delete_self"_s);
        QCOMPARE(m_rest
                     ->post(u"/v1/admin/identities/%1/role"_s.arg(adminId),
                         { { u"role"_s, u"user"_s } }, admin)
                     .errorCode(),
            u"cannot_change_own_role"_s);

        QCOMPARE(m_rest->del(u"/v1/admin/identities/"_s + beaId, admin).status, 204);
        // Deleting the identity ends its access at once: a token that worked a few steps earlier
        // is refused, and so is the password.
        QCOMPARE(m_rest->get(u"/v1/auth/me"_s, beaToken).status, 401);
        QCOMPARE(m_rest->login(u"bea@demo.orvane.test"_s, u"fresh"_s).status, 401);
    }

    void stoppingTheKernelStoresRunningTurns() {
        QTemporaryDir dir;
        // Both runs get the same arguments, so the second kernel opens the database the first one
        // wrote.
        const QStringList args { u"--data"_s, dir.filePath(u"kernel.sqlite"_s), u"--stream-rate"_s,
            u"100"_s };
        KernelProcess first;
        QVERIFY(first.start(args));
        const Reply login = Rest(first.baseUrl()).login(kMemberEmail, kDemoPassword);
        const QString id = newUuid();
        Live live;
        QVERIFY(live.openAuthed(first.wsUrl(), login.json.value(u"access_token"_s).toString()));
        live.send({ { u"type"_s, u"user_input"_s }, { u"sessionId"_s, id },
            { u"text"_s, u"/slow"_s }, { u"messageId"_s, newUuid() } });
        QList<QJsonObject> seen;
        // Five deltas make sure that the answer is under way and has some text to store when the
        // kernel is stopped.
        for (int i = 0; i < 5; ++i)
            QVERIFY(live.waitFor(u"content_delta"_s, 5000, &seen));
        first.stop(); // SIGTERM
        // Read after the stop, so the kernel has to end the turn and send its last event before it
        // closes the socket.
        const auto stop = live.waitFor(u"message_stop"_s, 2000);
        QVERIFY(stop);
        QCOMPARE(stop->value(u"stopReason"_s).toString(), u"cancelled"_s);

        KernelProcess second;
        QVERIFY(second.start(args));
        Rest rest(second.baseUrl());
        const QString token = rest.token(kMemberEmail);
        const QJsonArray entries = rest.get(u"/v1/sessions/%1/transcript"_s.arg(id), token)
                                       .json.value(u"entries"_s)
                                       .toArray();
        // The cancelled turn has the same three entries as a finished one: user, thinking and
        // assistant.
        QCOMPARE(entries.size(), 3);
        const QJsonObject answer = entries.last().toObject();
        QCOMPARE(answer.value(u"type"_s).toString(), u"assistant"_s);
        // Only the beginning of the text is compared, because where the answer was cut off depends
        // on timing.
        QVERIFY(answer.value(u"message"_s)
                    .toObject()
                    .value(u"content"_s)
                    .toArray()
                    .first()
                    .toObject()
                    .value(u"text"_s)
                    .toString()
                    .startsWith(u"Here is a long answer"_s));
    }

    void dataSurvivesRestart() {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"kernel.sqlite"_s);
        KernelProcess first;
        QVERIFY(first.start({ u"--data"_s, file }));
        Rest rest(first.baseUrl());
        // The whole reply is kept, since its refresh token is needed after the restart.
        const Reply login = rest.login(kMemberEmail, kDemoPassword);
        const QString token = login.json.value(u"access_token"_s).toString();
        const QString id = newUuid();
        {
            // The inner block closes this socket before the kernel is stopped, so the stop meets
            // no open connection from this test.
            Live live;
            QVERIFY(live.openAuthed(first.wsUrl(), token));
            live.send({ { u"type"_s, u"user_input"_s }, { u"sessionId"_s, id },
                { u"text"_s, u"remember me"_s }, { u"messageId"_s, newUuid() } });
            QVERIFY(live.waitFor(u"message_stop"_s));
        }
        QCOMPARE(
            rest.patch(u"/v1/sessions/"_s + id, { { u"title"_s, u"Kept"_s } }, token).status, 200);
        // The first process has to be finished with the database before the second one opens it.
        first.stop();

        KernelProcess second;
        QVERIFY(second.start({ u"--data"_s, file }));
        Rest again(second.baseUrl());
        // A new run draws a new signing key, but sign-ins (refresh tokens) live in the database.
        const Reply refreshed = again.post(u"/v1/auth/refresh"_s,
            { { u"refresh_token"_s, login.json.value(u"refresh_token"_s) } });
        QCOMPARE(refreshed.status, 200);
        const QString token2 = refreshed.json.value(u"access_token"_s).toString();
        // The title and the transcript are read with the new token, which shows that the refreshed
        // sign-in still belongs to the same member.
        QCOMPARE(again.get(u"/v1/sessions/"_s + id, token2).json.value(u"title"_s).toString(),
            u"Kept"_s);
        const QJsonArray entries = again.get(u"/v1/sessions/%1/transcript"_s.arg(id), token2)
                                       .json.value(u"entries"_s)
                                       .toArray();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.first()
                     .toObject()
                     .value(u"message"_s)
                     .toObject()
                     .value(u"content"_s)
                     .toString(),
            u"remember me"_s);
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestKernelSessions)
#include "tst_kernel_sessions.moc"
