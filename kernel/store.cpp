/*
 * Keeps tenants, accounts, sign-in sessions, refresh tokens, conversations, transcript entries and
 * token usage in one SQLite database through Qt SQL. open() has to succeed first: it makes the
 * connection, switches on foreign keys and creates the tables. After that the methods send their
 * SQL through run(), which binds the values and hands back an executed query. Rows become records
 * in identityFrom, conversationFrom and entryFrom, which read columns by position and so depend on
 * the SELECT text kept beside each of them. A failed statement is logged and reaches the caller
 * only as no row or no affected row.
 */
#include "store.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// A null string becomes SQL NULL, while an empty but non-null one is stored as empty text. The
// readers below keep that difference when they load a row.
QVariant nullable(const QString& text) {
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// A random UUID as 36 characters, without the braces Qt adds by default.
QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Runs on every open, so each statement must tolerate existing tables; a column added here does
// not reach a table that already exists. The cascades carry the deletion of an identity to its
// sessions, tokens, conversations, entries and usage, whereas a tenant cannot be deleted while an
// identity refers to it. AUTOINCREMENT keeps a seq from being reused after its entry is deleted,
// so an old paging position never points at a newer entry.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS tenants (id TEXT PRIMARY KEY, slug TEXT NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS identities (id TEXT PRIMARY KEY,"
    " tenant_id TEXT NOT NULL REFERENCES tenants(id), email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " display_name TEXT, role TEXT NOT NULL, password_hash TEXT NOT NULL,"
    " created_ms INTEGER NOT NULL, last_login_ms INTEGER, deletion_ms INTEGER)",
    "CREATE TABLE IF NOT EXISTS auth_sessions (id TEXT PRIMARY KEY,"
    " identity_id TEXT NOT NULL REFERENCES identities(id) ON DELETE CASCADE,"
    " created_ms INTEGER NOT NULL, revoked_ms INTEGER)",
    "CREATE TABLE IF NOT EXISTS refresh_tokens (token_hash TEXT PRIMARY KEY,"
    " session_id TEXT NOT NULL REFERENCES auth_sessions(id) ON DELETE CASCADE,"
    " created_ms INTEGER NOT NULL, rotated_ms INTEGER)",
    "CREATE TABLE IF NOT EXISTS conversations (id TEXT PRIMARY KEY,"
    " identity_id TEXT NOT NULL REFERENCES identities(id) ON DELETE CASCADE,"
    " tenant_id TEXT NOT NULL, title TEXT, first_prompt TEXT, created_ms INTEGER NOT NULL,"
    " last_seen_ms INTEGER NOT NULL, message_count INTEGER NOT NULL DEFAULT 0, channel TEXT,"
    " pinned INTEGER NOT NULL DEFAULT 0, deleted_ms INTEGER)",
    "CREATE INDEX IF NOT EXISTS conversations_by_owner ON conversations"
    " (identity_id, pinned, last_seen_ms, id)",
    "CREATE TABLE IF NOT EXISTS entries (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " uuid TEXT NOT NULL UNIQUE,"
    " conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,"
    " parent_uuid TEXT, type TEXT NOT NULL, ts_ms INTEGER NOT NULL, message TEXT)",
    "CREATE INDEX IF NOT EXISTS entries_by_conversation ON entries (conversation_id, seq)",
    "CREATE TABLE IF NOT EXISTS usage (identity_id TEXT NOT NULL"
    " REFERENCES identities(id) ON DELETE CASCADE, period TEXT NOT NULL,"
    " tokens INTEGER NOT NULL, PRIMARY KEY (identity_id, period))",
};

// The indexes follow the column order of kIdentityColumns; change both together. A NULL last login
// or deletion time converts to 0, which the record defines as never or not scheduled.
IdentityRecord identityFrom(const QSqlQuery& q) {
    IdentityRecord r;
    r.id = q.value(0).toString();
    r.tenantId = q.value(1).toString();
    r.email = q.value(2).toString();
    r.displayName = q.value(3).isNull() ? QString() : q.value(3).toString();
    r.role = q.value(4).toString();
    r.passwordHash = q.value(5).toString();
    r.createdMs = q.value(6).toLongLong();
    r.lastLoginMs = q.value(7).toLongLong();
    r.deletionScheduledMs = q.value(8).toLongLong();
    r.tenantSlug = q.value(9).toString();
    return r;
}

// The join supplies the tenant's slug as column 9. The trailing space lets callers append their
// WHERE clause directly.
constexpr auto kIdentityColumns
    = "SELECT i.id, i.tenant_id, i.email, i.display_name, i.role, i.password_hash, i.created_ms,"
      " i.last_login_ms, i.deletion_ms, t.slug FROM identities i JOIN tenants t ON t.id = "
      "i.tenant_id ";

// Reads by the column order of kConversationColumns. Title, first prompt and channel stay null
// strings when the column is NULL, so callers can tell unset from empty.
ConversationRecord conversationFrom(const QSqlQuery& q) {
    ConversationRecord r;
    r.id = q.value(0).toString();
    r.identityId = q.value(1).toString();
    r.tenantId = q.value(2).toString();
    r.title = q.value(3).isNull() ? QString() : q.value(3).toString();
    r.firstPrompt = q.value(4).isNull() ? QString() : q.value(4).toString();
    r.createdMs = q.value(5).toLongLong();
    r.lastSeenMs = q.value(6).toLongLong();
    r.messageCount = q.value(7).toInt();
    r.channel = q.value(8).isNull() ? QString() : q.value(8).toString();
    r.pinned = q.value(9).toInt() != 0;
    return r;
}

// deleted_ms is not selected, so a record fetched with includeDeleted does not show whether the
// conversation is deleted.
constexpr auto kConversationColumns
    = "SELECT id, identity_id, tenant_id, title, first_prompt, created_ms, last_seen_ms,"
      " message_count, channel, pinned FROM conversations ";

// Expects the column order of kEntryColumns. A NULL message leaves the record's default, a JSON
// null.
EntryRecord entryFrom(const QSqlQuery& q) {
    EntryRecord r;
    r.seq = q.value(0).toLongLong();
    r.uuid = q.value(1).toString();
    r.conversationId = q.value(2).toString();
    r.parentUuid = q.value(3).isNull() ? QString() : q.value(3).toString();
    r.type = q.value(4).toString();
    r.timestampMs = q.value(5).toLongLong();
    if (!q.value(6).isNull()) {
        // Stored wrapped in an array so that a plain string message round-trips too.
        const QJsonDocument doc = QJsonDocument::fromJson(q.value(6).toString().toUtf8());
        // Undoes the wrapping of appendEntry: the stored text ["hi"] gives the string hi. Text
        // that does not parse yields an empty array and therefore a JSON null.
        r.message = doc.array().isEmpty() ? QJsonValue() : doc.array().first();
    }
    return r;
}

constexpr auto kEntryColumns
    = "SELECT seq, uuid, conversation_id, parent_uuid, type, ts_ms, message FROM entries ";

} // namespace

// Qt keeps connections in a registry by name, and adding a name again replaces the earlier
// connection. The random suffix lets several stores exist side by side.
KernelStore::KernelStore()
    : m_connectionName(u"kernel-store-"_s + newId()) { }

// The order matters: Qt requires that no QSqlDatabase handle still uses a connection when it is
// removed, so the member is closed and replaced by an empty one first.
KernelStore::~KernelStore() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// An empty file name opens an in-memory database that disappears with the store. On false, error
// holds the driver's message and the store must not be used.
bool KernelStore::open(const QString& file, QString& error) {
    // Conversations and password hashes are for the user alone. New files follow the process
    // umask; files left by an older run are tightened (SQLite gives -wal and -shm the mode of
    // the database file when it makes them).
    if (!file.isEmpty()) {
        for (const QString& path : { file, file + u"-wal"_s, file + u"-shm"_s }) {
            QFile existing(path);
            const auto open = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                | QFileDevice::ReadOther | QFileDevice::WriteOther;
            // Files without any group or other access keep their mode. For the rest the whole mode
            // is replaced by read and write for the owner.
            if (existing.exists() && (existing.permissions() & open))
                existing.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    m_db.setDatabaseName(file.isEmpty() ? u":memory:"_s : file);
    if (!m_db.open()) {
        error = m_db.lastError().text();
        return false;
    }
    return createSchema(error);
}

bool KernelStore::createSchema(QString& error) {
    QSqlQuery q(m_db);
    // These settings belong to the connection or need asking for at each start, and must run
    // outside a transaction. SQLite leaves foreign keys off by default, and without them the
    // cascades in the schema would do nothing. Results are not checked, because an in-memory
    // database cannot switch to WAL and keeps its own journal mode. With WAL, NORMAL skips the
    // sync at each commit, so a power cut may lose the latest commits without corrupting the file.
    for (const char* statement :
        { "PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL" })
        q.exec(QString::fromLatin1(statement));
    // Stops at the first failure. Tables made before it remain, and the next open passes over
    // them.
    for (const char* statement : kSchema) {
        if (!q.exec(QString::fromLatin1(statement))) {
            error = q.lastError().text();
            return false;
        }
    }
    return true;
}

// Without a batch SQLite commits each statement by itself, which is slow for many writes. Batches
// do not nest: a second begin before the commit fails and returns false.
bool KernelStore::beginBatch() {
    return m_db.transaction();
}

// Writes made since beginBatch() become permanent only here; closing the connection earlier
// discards them.
bool KernelStore::commitBatch() {
    return m_db.commit();
}

// Values go to the question marks by position, so their order in the list must match the SQL. The
// returned query stands before its first row, hence the next() in every reader. After a failure
// next() is false and the affected row count is not 1, which is how callers notice.
QSqlQuery KernelStore::run(const QString& sql, const QVariantList& values) {
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec()) {
        // A failing statement is a defect of ours, never of the input (all input is bound).
        std::fprintf(stderr, "[ERROR] kernel.sql_failed %s: %s\n", qPrintable(sql),
            qPrintable(q.lastError().text()));
    }
    return q;
}

// Returns the existing id or creates the tenant. Slugs compare case-sensitively, so Acme and acme
// are two tenants.
QString KernelStore::ensureTenant(const QString& slug) {
    QSqlQuery q = run(u"SELECT id FROM tenants WHERE slug = ?"_s, { slug });
    if (q.next())
        return q.value(0).toString();
    const QString id = newId();
    run(u"INSERT INTO tenants (id, slug) VALUES (?, ?)"_s, { id, slug });
    return id;
}

// Gives a null string for an unknown tenant.
QString KernelStore::tenantSlug(const QString& tenantId) {
    QSqlQuery q = run(u"SELECT slug FROM tenants WHERE id = ?"_s, { tenantId });
    return q.next() ? q.value(0).toString() : QString();
}

// The column's NOCASE collation applies to the comparison, so ASCII letters match in either case,
// in line with the uniqueness rule for addresses.
std::optional<IdentityRecord> KernelStore::identityByEmail(const QString& email) {
    QSqlQuery q = run(QString::fromLatin1(kIdentityColumns) + u"WHERE i.email = ?"_s, { email });
    if (!q.next())
        return std::nullopt;
    return identityFrom(q);
}

std::optional<IdentityRecord> KernelStore::identityById(const QString& id) {
    QSqlQuery q = run(QString::fromLatin1(kIdentityColumns) + u"WHERE i.id = ?"_s, { id });
    if (!q.next())
        return std::nullopt;
    return identityFrom(q);
}

// Oldest account first; the address settles the order of accounts created in the same millisecond.
QList<IdentityRecord> KernelStore::identitiesOfTenant(const QString& tenantId) {
    QSqlQuery q = run(QString::fromLatin1(kIdentityColumns)
            + u"WHERE i.tenant_id = ? ORDER BY i.created_ms, i.email"_s,
        { tenantId });
    QList<IdentityRecord> out;
    while (q.next())
        out.append(identityFrom(q));
    return out;
}

// The last login and deletion times of the record are ignored, so a new account starts with both
// unset. The tenant must already exist. A taken id or address breaks a constraint, adds no row and
// returns false.
bool KernelStore::insertIdentity(const IdentityRecord& r) {
    QSqlQuery q = run(u"INSERT INTO identities (id, tenant_id, email, display_name, role,"
                      " password_hash, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
        { r.id, r.tenantId, r.email, nullable(r.displayName), r.role, r.passwordHash,
            r.createdMs });
    return q.numRowsAffected() == 1;
}

// A null name clears the column, and the account then reads back as having no display name.
void KernelStore::setDisplayName(const QString& id, const QString& displayName) {
    run(u"UPDATE identities SET display_name = ? WHERE id = ?"_s, { nullable(displayName), id });
}

void KernelStore::setPasswordHash(const QString& id, const QString& hash) {
    run(u"UPDATE identities SET password_hash = ? WHERE id = ?"_s, { hash, id });
}

void KernelStore::setRole(const QString& id, const QString& role) {
    run(u"UPDATE identities SET role = ? WHERE id = ?"_s, { role, id });
}

void KernelStore::setLastLogin(const QString& id, qint64 ms) {
    run(u"UPDATE identities SET last_login_ms = ? WHERE id = ?"_s, { ms, id });
}

// Zero or less cancels the schedule by storing NULL. A stored 0 would count as long overdue in
// purgeDueIdentities and remove the account.
void KernelStore::setDeletionScheduled(const QString& id, qint64 ms) {
    run(u"UPDATE identities SET deletion_ms = ? WHERE id = ?"_s,
        { ms > 0 ? QVariant(ms) : QVariant(QMetaType::fromType<qint64>()), id });
}

// Takes effect at once and cascades to everything the account owns.
void KernelStore::deleteIdentity(const QString& id) {
    run(u"DELETE FROM identities WHERE id = ?"_s, { id });
}

// The session starts without a refresh token. pruneAuthSessions drops sessions that have no recent
// token, so insertRefreshToken should follow before the next prune.
QString KernelStore::createAuthSession(const QString& identityId, qint64 nowMs) {
    const QString id = newId();
    run(u"INSERT INTO auth_sessions (id, identity_id, created_ms) VALUES (?, ?, ?)"_s,
        { id, identityId, nowMs });
    return id;
}

// False for a revoked session and for an unknown one alike. Age is not considered here;
// pruneAuthSessions deals with that.
bool KernelStore::authSessionActive(const QString& sessionId) {
    QSqlQuery q
        = run(u"SELECT 1 FROM auth_sessions WHERE id = ? AND revoked_ms IS NULL"_s, { sessionId });
    return q.next();
}

// Also answers for a revoked session, as long as its row exists.
QString KernelStore::authSessionOwner(const QString& sessionId) {
    QSqlQuery q = run(u"SELECT identity_id FROM auth_sessions WHERE id = ?"_s, { sessionId });
    return q.next() ? q.value(0).toString() : QString();
}

qint64 KernelStore::authSessionCreated(const QString& sessionId) {
    QSqlQuery q = run(u"SELECT created_ms FROM auth_sessions WHERE id = ?"_s, { sessionId });
    return q.next() ? q.value(0).toLongLong() : 0;
}

// A session goes when it was revoked before the stale limit, was created before the age limit, or
// has no token created since the stale limit. With a stale limit of 1000, a session whose newest
// token dates from 900 is removed, and one with a token from 1000 stays unless another condition
// applies. A NULL revoked_ms compares as unknown, so active sessions do not match the first
// condition.
void KernelStore::pruneAuthSessions(qint64 staleBeforeMs, qint64 createdBeforeMs) {
    run(u"DELETE FROM auth_sessions WHERE revoked_ms < ? OR created_ms < ?"
        " OR id NOT IN (SELECT session_id FROM refresh_tokens WHERE created_ms >= ?)"_s,
        { staleBeforeMs, createdBeforeMs, staleBeforeMs });
    // The cascade has already taken the tokens of removed sessions; this clears used-up tokens of
    // the surviving ones. A token not yet rotated has NULL here and is kept.
    run(u"DELETE FROM refresh_tokens WHERE rotated_ms < ?"_s, { staleBeforeMs });
}

// An account due exactly at nowMs is included. SQLite counts only the identities themselves, not
// the rows removed by cascade.
int KernelStore::purgeDueIdentities(qint64 nowMs) {
    QSqlQuery q = run(u"DELETE FROM identities WHERE deletion_ms IS NOT NULL AND deletion_ms <= ?"_s,
        { nowMs });
    return q.numRowsAffected();
}

// The NULL condition keeps the first revocation time, so revoking again does not postpone pruning.
void KernelStore::revokeAuthSession(const QString& sessionId, qint64 nowMs) {
    run(u"UPDATE auth_sessions SET revoked_ms = ? WHERE id = ? AND revoked_ms IS NULL"_s,
        { nowMs, sessionId });
}

void KernelStore::revokeAllAuthSessions(const QString& identityId, qint64 nowMs) {
    run(u"UPDATE auth_sessions SET revoked_ms = ? WHERE identity_id = ? AND revoked_ms IS NULL"_s,
        { nowMs, identityId });
}

// The hash is the primary key and the session must exist; otherwise the insert fails and is only
// logged.
void KernelStore::insertRefreshToken(const QString& hash, const QString& sessionId, qint64 nowMs) {
    run(u"INSERT INTO refresh_tokens (token_hash, session_id, created_ms) VALUES (?, ?, ?)"_s,
        { hash, sessionId, nowMs });
}

// A rotated token is still returned, with a non-zero rotatedMs, until it is pruned. That lets a
// caller tell a reused token from an unknown one.
std::optional<RefreshTokenRecord> KernelStore::refreshToken(const QString& hash) {
    QSqlQuery q = run(
        u"SELECT session_id, created_ms, rotated_ms FROM refresh_tokens WHERE token_hash = ?"_s,
        { hash });
    if (!q.next())
        return std::nullopt;
    return RefreshTokenRecord { q.value(0).toString(), q.value(1).toLongLong(),
        q.value(2).toLongLong() };
}

// Check and write are one statement, so only the first call for a hash changes a row and returns
// true. A second call, or an unknown hash, changes none.
bool KernelStore::markRotated(const QString& hash, qint64 nowMs) {
    QSqlQuery q = run(u"UPDATE refresh_tokens SET rotated_ms = ?"
                      " WHERE token_hash = ? AND rotated_ms IS NULL"_s,
        { nowMs, hash });
    return q.numRowsAffected() == 1;
}

// A soft-deleted conversation counts as absent unless includeDeleted is set; a purged one is
// absent either way.
std::optional<ConversationRecord> KernelStore::conversation(
    const QString& id, bool includeDeleted) {
    QSqlQuery q = run(QString::fromLatin1(kConversationColumns) + u"WHERE id = ?"_s
            + (includeDeleted ? QString() : u" AND deleted_ms IS NULL"_s),
        { id });
    if (!q.next())
        return std::nullopt;
    return conversationFrom(q);
}

// messageCount and pinned of the record are not written; both start at 0 from the column defaults.
// Returns false when the id is taken or the identity does not exist.
bool KernelStore::insertConversation(const ConversationRecord& r) {
    QSqlQuery q = run(u"INSERT INTO conversations (id, identity_id, tenant_id, title, first_prompt,"
                      " created_ms, last_seen_ms, channel) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { r.id, r.identityId, r.tenantId, nullable(r.title), nullable(r.firstPrompt), r.createdMs,
            r.lastSeenMs, nullable(r.channel) });
    return q.numRowsAffected() == 1;
}

void KernelStore::setTitle(const QString& id, const QString& title) {
    run(u"UPDATE conversations SET title = ? WHERE id = ?"_s, { title, id });
}

void KernelStore::setPinned(const QString& id, bool pinned) {
    run(u"UPDATE conversations SET pinned = ? WHERE id = ?"_s, { pinned ? 1 : 0, id });
}

// Only hides the conversation from conversation() and conversationsPage(); its row and entries
// stay in the database.
void KernelStore::softDeleteConversation(const QString& id, qint64 nowMs) {
    run(u"UPDATE conversations SET deleted_ms = ? WHERE id = ?"_s, { nowMs, id });
}

// Entries go first, so no entry refers to a missing conversation at any point. An unknown id
// deletes nothing.
void KernelStore::purgeConversation(const QString& id) {
    run(u"DELETE FROM entries WHERE conversation_id = ?"_s, { id });
    run(u"DELETE FROM conversations WHERE id = ?"_s, { id });
}

// COALESCE keeps a first prompt once it is set, so later prompts change only the time. A null
// prompt leaves the column untouched.
void KernelStore::touchConversation(const QString& id, qint64 nowMs, const QString& firstPrompt) {
    run(u"UPDATE conversations SET last_seen_ms = ?,"
        " first_prompt = COALESCE(first_prompt, ?) WHERE id = ?"_s,
        { nowMs, nullable(firstPrompt), id });
}

// Recounts instead of adding one, which keeps the number right after entries were deleted. One
// user, one thinking, two tool and one assistant entry give 2. The id is bound twice, for the
// subquery and for the outer row.
void KernelStore::refreshMessageCount(const QString& id) {
    run(u"UPDATE conversations SET message_count = (SELECT COUNT(*) FROM entries"
        " WHERE conversation_id = ? AND type IN ('user', 'assistant')) WHERE id = ?"_s,
        { id, id });
}

// Pages by the last row seen rather than by an offset, so new conversations do not shift later
// pages. Without a cursor it returns the first page.
QList<ConversationRecord> KernelStore::conversationsPage(
    const QString& identityId, const std::optional<ConversationCursor>& after, int limit) {
    QString sql = QString::fromLatin1(kConversationColumns)
        + u"WHERE identity_id = ? AND deleted_ms IS NULL"_s;
    QVariantList values { identityId };
    if (after) {
        // For a cursor at pinned, time 500, id b, p is 1: next come pinned rows older than 500,
        // pinned rows at 500 with an id below b, and all unpinned rows, since 0 is less than 1.
        const int p = after->pinned ? 1 : 0;
        sql += u" AND (pinned < ? OR (pinned = ? AND (last_seen_ms < ?"
               " OR (last_seen_ms = ? AND id < ?))))"_s;
        values << p << p << after->lastSeenMs << after->lastSeenMs << after->id;
    }
    // This order must agree with the cursor comparison above, or pages would skip or repeat rows.
    // The id makes it unambiguous when times are equal.
    sql += u" ORDER BY pinned DESC, last_seen_ms DESC, id DESC LIMIT ?"_s;
    values << limit;
    QSqlQuery q = run(sql, values);
    QList<ConversationRecord> out;
    while (q.next())
        out.append(conversationFrom(q));
    return out;
}

// The record's seq is ignored; SQLite assigns one and it is returned. The uuid must be unused in
// all conversations. Activity time and message count are left alone, so callers update those
// themselves.
qint64 KernelStore::appendEntry(const EntryRecord& e) {
    QVariant message(QMetaType::fromType<QString>());
    // A JSON document holds only an array or object at its top level, hence the one-element array.
    // Null and undefined are both stored as SQL NULL.
    if (!e.message.isUndefined() && !e.message.isNull())
        message = QString::fromUtf8(
            QJsonDocument(QJsonArray { e.message }).toJson(QJsonDocument::Compact));
    QSqlQuery q = run(u"INSERT INTO entries (uuid, conversation_id, parent_uuid, type, ts_ms,"
                      " message) VALUES (?, ?, ?, ?, ?, ?)"_s,
        { e.uuid, e.conversationId, nullable(e.parentUuid), e.type, e.timestampMs, message });
    return q.lastInsertId().toLongLong();
}

// Does not update the message count; after a user or assistant entry the caller has to call
// refreshMessageCount.
EntryRecord KernelStore::appendNewEntry(const QString& conversationId, const QString& parentUuid,
    const QString& type, const QJsonValue& message) {
    EntryRecord entry;
    entry.uuid = newId();
    entry.conversationId = conversationId;
    entry.parentUuid = parentUuid;
    entry.type = type;
    entry.timestampMs = QDateTime::currentMSecsSinceEpoch();
    entry.message = message;
    entry.seq = appendEntry(entry);
    touchConversation(conversationId, entry.timestampMs, QString());
    return entry;
}

// The content is a list even for a single text, with one block of type text; an empty text still
// yields that block.
QJsonObject assistantMessage(const QString& text) {
    const QJsonArray blocks { QJsonObject { { u"type"_s, u"text"_s }, { u"text"_s, text } } };
    return QJsonObject { { u"role"_s, u"assistant"_s }, { u"content"_s, blocks } };
}

// Translates a uuid into the position that entriesBefore, entriesAfter and deleteEntriesFrom work
// with. A uuid belonging to another conversation gives nothing.
std::optional<qint64> KernelStore::entrySeq(const QString& conversationId, const QString& uuid) {
    QSqlQuery q = run(u"SELECT seq FROM entries WHERE conversation_id = ? AND uuid = ?"_s,
        { conversationId, uuid });
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// Looks across all conversations, because the uniqueness of the column spans the whole table.
bool KernelStore::entryUuidTaken(const QString& uuid) {
    return run(u"SELECT 1 FROM entries WHERE uuid = ?"_s, { uuid }).next();
}

// Returns the entries closest before the position, oldest first. Without a position it gives the
// end of the transcript.
QList<EntryRecord> KernelStore::entriesBefore(
    const QString& conversationId, std::optional<qint64> beforeSeq, int limit) {
    QString sql = QString::fromLatin1(kEntryColumns) + u"WHERE conversation_id = ?"_s;
    QVariantList values { conversationId };
    if (beforeSeq) {
        sql += u" AND seq < ?"_s;
        values << *beforeSeq;
    }
    sql += u" ORDER BY seq DESC LIMIT ?"_s;
    values << limit;
    QSqlQuery q = run(sql, values);
    QList<EntryRecord> out;
    // Rows arrive newest first so that LIMIT keeps the nearest ones; prepending restores reading
    // order. With seqs 1 to 10, a position of 8 and a limit of 3, it reads 7, 6, 5 and returns 5,
    // 6, 7.
    while (q.next())
        out.prepend(entryFrom(q));
    return out;
}

// The position itself is excluded, so the seq of the last entry returned fetches the next page.
// Seqs are shared by all conversations and may have gaps within one.
QList<EntryRecord> KernelStore::entriesAfter(
    const QString& conversationId, std::optional<qint64> afterSeq, int limit) {
    QString sql = QString::fromLatin1(kEntryColumns) + u"WHERE conversation_id = ?"_s;
    QVariantList values { conversationId };
    if (afterSeq) {
        sql += u" AND seq > ?"_s;
        values << *afterSeq;
    }
    sql += u" ORDER BY seq ASC LIMIT ?"_s;
    values << limit;
    QSqlQuery q = run(sql, values);
    QList<EntryRecord> out;
    while (q.next())
        out.append(entryFrom(q));
    return out;
}

// Last by seq, not by timestamp; a null string when the conversation has no entries.
QString KernelStore::lastEntryUuid(const QString& conversationId) {
    QSqlQuery q = run(u"SELECT uuid FROM entries WHERE conversation_id = ?"
                      " ORDER BY seq DESC LIMIT 1"_s,
        { conversationId });
    return q.next() ? q.value(0).toString() : QString();
}

// Removes the entry at seq as well as those after it. The stored message count is not adjusted, so
// refreshMessageCount should follow.
void KernelStore::deleteEntriesFrom(const QString& conversationId, qint64 seq) {
    run(u"DELETE FROM entries WHERE conversation_id = ? AND seq >= ?"_s, { conversationId, seq });
}

// The first call for a period inserts a row and later ones add to it: 100 and then 50 leave 150.
// Each period is its own row, so a day and its month must be added separately.
void KernelStore::addUsage(const QString& identityId, const QString& period, qint64 tokens) {
    run(u"INSERT INTO usage (identity_id, period, tokens) VALUES (?, ?, ?)"
        " ON CONFLICT (identity_id, period) DO UPDATE SET tokens = tokens + excluded.tokens"_s,
        { identityId, period, tokens });
}

// A period without a row counts as 0.
qint64 KernelStore::usage(const QString& identityId, const QString& period) {
    QSqlQuery q = run(
        u"SELECT tokens FROM usage WHERE identity_id = ? AND period = ?"_s, { identityId, period });
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace kernel
