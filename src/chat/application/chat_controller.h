#pragma once

#include "chat/application/chat_engine_hooks.h"
#include "chat/data/transcript_api.h"
#include "chat/domain/session_state.h"
#include "core/observable/observable.h"
#include "transport/live_transport.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>

#include <map>
#include <memory>

namespace orvane {

class ChatEventRouter;
class LastSeenStore;
class McpStatusController;
class StreamAssembler;
class ToolEventApplier;
class TranscriptApi;
class TranscriptLoader;

/// The language code sent with user input, or nothing.
using LanguageCodeProvider = std::function<std::optional<QString>()>;

/// Orchestrates every conversation of the run: one SessionState per conversation seen, the one
/// on screen, the user's actions turned into client events, and the transport's events and
/// connection losses applied through the router.
class ChatController : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        LiveTransport& transport;
        TranscriptApi& transcriptApi;
        LastSeenStore& lastSeen;
        McpStatusController& mcpStatus;
        TokenRefresher tokenRefresher;
        LanguageCodeProvider languageCode;
        LocalizationsProvider texts;
        UuidSource uuids = randomUuid;
    };

    explicit ChatController(Collaborators collaborators, QObject* parent = nullptr);
    ~ChatController() override;

    /// Subscribes to the transport's events and connection states.
    void onInit();
    void onClose();

    /// The conversation on screen.
    ObservableValue<std::optional<QString>> activeSessionId;
    /// The user message being edited.
    ObservableValue<std::optional<QString>> editingMessageId;
    /// Mirrors the transport.
    ObservableValue<LiveState> connectionState { LiveState::Idle };

    /// The state of the conversation on screen, or null.
    [[nodiscard]] SessionState* activeState() const;
    /// The state of a conversation, or null when it was never seen in this run.
    [[nodiscard]] SessionState* stateOf(const QString& sessionId) const;
    [[nodiscard]] LiveTransport& transport() const { return m_transport; }

    /// Opens a new conversation. Throws TransportNotConnected after the local change.
    QString startNewSession();
    /// Shows `sessionId`, loading its newest page unless it is streaming here. On a failure the
    /// conversation shows what it held and the outcome holds the failure.
    QCoro::Task<TranscriptPageOutcome> resumeSession(QString sessionId);
    /// Starts loading the newest page of `sessionId` without showing it: a click on a
    /// conversation asks for it while the page that shows it is still being built. The
    /// `resumeSession` that follows waits for this load instead of asking again.
    QCoro::Task<void> prefetchSession(QString sessionId);
    QCoro::Task<void> refreshSession(QString sessionId);
    QCoro::Task<void> refreshActiveSession();
    /// Loads the page before the oldest message held. On a failure the conversation stays as
    /// it was and the outcome holds the failure.
    QCoro::Task<TranscriptPageOutcome> loadOlderTranscript();
    /// Appends the user message and a streaming placeholder, then sends. Throws
    /// TransportNotConnected after the local change.
    void sendUserMessage(const QString& text, const std::optional<ImageAttachment>& image = std::nullopt);
    void cancel();
    void beginEdit(const QString& messageId);
    void cancelEdit();
    void submitEdit(const QString& newText);
    void editUserMessage(const QString& targetId, const QString& newText);
    [[nodiscard]] int laterUserMessageCount(const QString& messageId) const;
    [[nodiscard]] std::optional<QString> messageTextById(const QString& messageId) const;
    /// Throws TransportNotConnected before clearing the request.
    void respondPermission(const QString& requestId, const QString& decision, const std::optional<QString>& persistAs);
    void respondQuestion(const QString& requestId, const QMap<QString, QString>& answers);
    void onPermissionResolved(const QString& requestId, const QString& sessionId);
    QCoro::Task<void> applyTenantEvent(QString sessionId);
    /// The retry of a transport stopped in error: a fresh token, then a new connection.
    QCoro::Task<void> reconnectFromTerminal();

Q_SIGNALS:
    /// A transient notice for the screen (a reminder that fired, …).
    void noticeRequested(const QString& title, const QString& message);
    /// A conversation state was created.
    void sessionCreated(const QString& sessionId);
    /// A load started by `prefetchSession` ended.
    void prefetchFinished(const QString& sessionId);

private:
    SessionState& ensureState(const QString& sessionId);
    void onEvent(const ServerEvent& event);
    void onTransportState(LiveState state);
    void registerActive(const QString& sessionId);

    LiveTransport& m_transport;
    TranscriptApi& m_transcriptApi;
    LastSeenStore& m_lastSeen;
    McpStatusController& m_mcpStatus;
    TokenRefresher m_tokenRefresher;
    LanguageCodeProvider m_languageCode;
    LocalizationsProvider m_texts;
    UuidSource m_uuids;

    std::map<QString, std::unique_ptr<SessionState>> m_sessions;
    /// Conversations whose newest page a prefetch is loading, and how the finished ones went
    /// and when (taken by the next resume while fresh).
    struct Prefetched {
        TranscriptPageOutcome outcome;
        qint64 finishedAtMs = 0;
    };
    QSet<QString> m_prefetching;
    QHash<QString, Prefetched> m_prefetched;
    std::unique_ptr<TranscriptLoader> m_loader;
    std::unique_ptr<StreamAssembler> m_assembler;
    std::unique_ptr<ToolEventApplier> m_tools;
    std::unique_ptr<ChatEventRouter> m_router;
    QMetaObject::Connection m_eventSubscription;
    QMetaObject::Connection m_stateSubscription;
};

/// Reconnects and reloads the conversation on screen when the app comes back from the
/// background. The platform layer reports the lifecycle through `onLifecycle`.
class LifecycleReconnector : public QObject {
    Q_OBJECT
public:
    enum class Lifecycle {
        Resumed,
        Inactive,
        Hidden,
        Paused,
        Detached
    };

    LifecycleReconnector(std::function<void()> reconnect, std::function<void()> refresh, QObject* parent = nullptr);
    void onLifecycle(Lifecycle state);

private:
    std::function<void()> m_reconnect;
    std::function<void()> m_refresh;
    bool m_wasInBackground = false;
};

} // namespace orvane
