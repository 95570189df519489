#pragma once

#include "answer_journal.h"
#include "demo_agent.h"
#include "live_connection.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

namespace kernel {

class KernelStore;
class Scenario;
class Turn;
class WechatSimulator;
struct KernelOptions;

// The realtime side of the kernel: authenticates WebSocket clients, starts and steers turns,
// replays missed events on resume, and pushes changes to the owner's other connections.
class LiveHub : public QObject {
    Q_OBJECT

public:
    LiveHub(KernelStore& store, AuthService& auth, const KernelOptions& options, Scenario* scenario,
        QObject* parent = nullptr);
    ~LiveHub() override;

    void adopt(std::unique_ptr<QWebSocket> socket);

    // Tells the owner's connections that a conversation row changed. Changes made over REST go to
    // every connection; `origin`, when given, is the connection that made the change and already
    // knows, as do the conversation's followers for transcript changes.
    void conversationChanged(const QString& identityId, const QString& tenantId,
        const QString& conversationId, const QString& op, LiveConnection* origin = nullptr);
    void conversationDeleted(const QString& conversationId);
    // Ends every running turn as cancelled, so that what they produced so far is stored.
    void shutdown();

    [[nodiscard]] int connectionCount() const { return static_cast<int>(m_connections.size()); }

private:
    void onText(LiveConnection* connection, const QString& text);
    void onClosed(LiveConnection* connection);
    void onRevoked(const QString& identityId, const QString& authSessionId);

    void handleAuth(LiveConnection* connection, const QJsonObject& event);
    void handleStart(LiveConnection* connection, const QJsonObject& event);
    void handleInput(LiveConnection* connection, const QJsonObject& event, bool edit);
    void handleCancel(LiveConnection* connection, const QJsonObject& event);
    void handleAnswer(LiveConnection* connection, const QJsonObject& event);
    void handleResume(LiveConnection* connection, const QJsonObject& event);
    void openWechatConversation(LiveConnection* connection);

    // The caller's own conversation, or nothing (after answering "session_not_found").
    std::optional<QString> ownedConversation(LiveConnection* connection, const QJsonObject& event);
    // A new conversation of the connection's identity, told to its other connections; false
    // (after answering "session_conflict") when the id is taken.
    bool openConversation(LiveConnection* connection, const QString& id);
    void follow(LiveConnection* connection, const QString& conversationId);
    void startTurn(LiveConnection* connection, const QString& conversationId,
        const QString& userEntryUuid, const DemoRequest& request);
    void deliver(const QString& conversationId, const QJsonObject& event);
    // Sends an event to the identity's connections except those in `skip`.
    void notifyIdentity(const QString& identityId, const QJsonObject& event,
        const std::function<bool(LiveConnection*)>& skip);
    void notifyTranscript(const QString& identityId, const QString& tenantId,
        const QString& conversationId, LiveConnection* origin);
    // The "quota_exceeded" error for a turn of `identityId` in `sessionId` when what it used and
    // what its running turns reserved reach a limit; nothing while there is room.
    [[nodiscard]] std::optional<QJsonObject> quotaRefusal(
        const QString& identityId, const QString& sessionId) const;

    KernelStore& m_store;
    AuthService& m_auth;
    const KernelOptions& m_options;
    Scenario* m_scenario;
    DemoAgent m_agent;
    AnswerJournal m_journal;
    WechatSimulator* m_wechat;
    QList<LiveConnection*> m_connections;
    QHash<QString, QList<LiveConnection*>> m_followers; // conversation id → connections
    QHash<QString, QPointer<Turn>> m_turns; // conversation id → running turn
    QHash<QString, int> m_turnCounts; // identity id → its running and waiting turns
    QHash<QString, qint64> m_reservedTokens; // identity id → estimate of its running turns
};

} // namespace kernel
