#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

class QSqlQuery;

namespace kernel {

struct IdentityRecord {
    QString id;
    QString tenantId;
    QString tenantSlug;
    QString email;
    QString displayName; // null when unset
    QString role;
    QString passwordHash;
    qint64 createdMs = 0;
    qint64 lastLoginMs = 0; // 0: never
    qint64 deletionScheduledMs = 0; // 0: not scheduled
};

struct RefreshTokenRecord {
    QString authSessionId;
    qint64 createdMs = 0;
    qint64 rotatedMs = 0; // 0: still the current token of its family
};

struct ConversationRecord {
    QString id;
    QString identityId;
    QString tenantId;
    QString title; // null when never renamed
    QString firstPrompt; // null before the first message
    qint64 createdMs = 0;
    qint64 lastSeenMs = 0;
    int messageCount = 0;
    QString channel;
    bool pinned = false;
};

struct EntryRecord {
    qint64 seq = 0;
    QString uuid;
    QString conversationId;
    QString parentUuid;
    QString type;
    qint64 timestampMs = 0;
    QJsonValue message;
};

// The stored message of an answer: its text as one text block.
[[nodiscard]] QJsonObject assistantMessage(const QString& text);

// Ordering key of the conversation list (pinned first, newest first).
struct ConversationCursor {
    bool pinned = false;
    qint64 lastSeenMs = 0;
    QString id;
};

// The kernel's whole persistent state, in one SQLite database. Single-threaded by design: every
// caller runs on the one event loop, so a statement never races another.
class KernelStore {
public:
    KernelStore();
    ~KernelStore();
    KernelStore(const KernelStore&) = delete;
    KernelStore& operator=(const KernelStore&) = delete;

    [[nodiscard]] bool open(const QString& file, QString& error);
    // Groups many writes into one transaction (seeding thousands of entries).
    bool beginBatch();
    bool commitBatch();

    // tenants
    [[nodiscard]] QString ensureTenant(const QString& slug);
    [[nodiscard]] QString tenantSlug(const QString& tenantId);

    // identities
    [[nodiscard]] std::optional<IdentityRecord> identityByEmail(const QString& email);
    [[nodiscard]] std::optional<IdentityRecord> identityById(const QString& id);
    [[nodiscard]] QList<IdentityRecord> identitiesOfTenant(const QString& tenantId);
    [[nodiscard]] bool insertIdentity(const IdentityRecord& identity);
    void setDisplayName(const QString& id, const QString& displayName);
    void setPasswordHash(const QString& id, const QString& hash);
    void setRole(const QString& id, const QString& role);
    void setLastLogin(const QString& id, qint64 ms);
    void setDeletionScheduled(const QString& id, qint64 ms);
    void deleteIdentity(const QString& id);

    // sign-in sessions ("families" of refresh tokens)
    [[nodiscard]] QString createAuthSession(const QString& identityId, qint64 nowMs);
    [[nodiscard]] bool authSessionActive(const QString& sessionId);
    [[nodiscard]] QString authSessionOwner(const QString& sessionId);
    [[nodiscard]] qint64 authSessionCreated(const QString& sessionId);
    // Forgets sign-in sessions ended (revoked, idle or too old) before `staleBeforeMs`, with
    // their tokens, and tokens rotated before it.
    void pruneAuthSessions(qint64 staleBeforeMs, qint64 createdBeforeMs);
    // Removes for good the accounts whose scheduled deletion is due, with everything they own;
    // returns how many.
    int purgeDueIdentities(qint64 nowMs);
    void revokeAuthSession(const QString& sessionId, qint64 nowMs);
    void revokeAllAuthSessions(const QString& identityId, qint64 nowMs);
    void insertRefreshToken(const QString& hash, const QString& sessionId, qint64 nowMs);
    [[nodiscard]] std::optional<RefreshTokenRecord> refreshToken(const QString& hash);
    // False when the token was rotated meanwhile.
    [[nodiscard]] bool markRotated(const QString& hash, qint64 nowMs);

    // conversations
    [[nodiscard]] std::optional<ConversationRecord> conversation(
        const QString& id, bool includeDeleted = false);
    [[nodiscard]] bool insertConversation(const ConversationRecord& conversation);
    void setTitle(const QString& id, const QString& title);
    void setPinned(const QString& id, bool pinned);
    void softDeleteConversation(const QString& id, qint64 nowMs);
    // Removes the conversation and its transcript for good (reseeding a known state).
    void purgeConversation(const QString& id);
    void touchConversation(const QString& id, qint64 nowMs, const QString& firstPrompt);
    void refreshMessageCount(const QString& id);
    [[nodiscard]] QList<ConversationRecord> conversationsPage(
        const QString& identityId, const std::optional<ConversationCursor>& after, int limit);

    // transcript entries
    qint64 appendEntry(const EntryRecord& entry);
    // Appends an entry of the kernel's own (a fresh uuid, stamped now) after `parentUuid`, and
    // marks the conversation as active; returns it.
    EntryRecord appendNewEntry(const QString& conversationId, const QString& parentUuid,
        const QString& type, const QJsonValue& message);
    [[nodiscard]] std::optional<qint64> entrySeq(
        const QString& conversationId, const QString& uuid);
    [[nodiscard]] bool entryUuidTaken(const QString& uuid);
    [[nodiscard]] QList<EntryRecord> entriesBefore(
        const QString& conversationId, std::optional<qint64> beforeSeq, int limit);
    [[nodiscard]] QList<EntryRecord> entriesAfter(
        const QString& conversationId, std::optional<qint64> afterSeq, int limit);
    [[nodiscard]] QString lastEntryUuid(const QString& conversationId);
    void deleteEntriesFrom(const QString& conversationId, qint64 seq);

    // token usage per identity and period ("2026-12-15", "2026-12")
    void addUsage(const QString& identityId, const QString& period, qint64 tokens);
    [[nodiscard]] qint64 usage(const QString& identityId, const QString& period);

private:
    QSqlQuery run(const QString& sql, const QVariantList& values = {});
    bool createSchema(QString& error);

    QString m_connectionName;
    QSqlDatabase m_db;
};

} // namespace kernel
