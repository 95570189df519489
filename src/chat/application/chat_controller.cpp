/*
 * Keeps one state object per conversation and turns the user's actions into client events. Each
 * user turn is written to the local state first and sent second, so the screen changes even when
 * the send throws. Server events take the other path: the transport's signal reaches the router,
 * which changes the states through the assembler and the tool applier built here. Page loads are
 * coroutines, so code after an await checks that its objects still exist and, in a background
 * refresh, that the conversation is still on screen. A second class at the end triggers a
 * reconnect and a reload when the app returns from the background.
 */
#include "chat/application/chat_controller.h"

#include "chat/application/chat_event_router.h"
#include "chat/application/stream_assembler.h"
#include "chat/application/tool_event_applier.h"
#include "chat/data/transcript_api.h"
#include "realtime/mcp_status_controller.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QPointer>

namespace orvane {

// Collaborators held by reference must outlive the controller. The providers are moved out of `c`,
// so the body has to use the members, not `c`.
ChatController::ChatController(Collaborators c, QObject* parent)
    : QObject(parent)
    , m_transport(c.transport)
    , m_transcriptApi(c.transcriptApi)
    , m_lastSeen(c.lastSeen)
    , m_mcpStatus(c.mcpStatus)
    , m_tokenRefresher(std::move(c.tokenRefresher))
    , m_languageCode(std::move(c.languageCode))
    , m_texts(std::move(c.texts))
    , m_uuids(std::move(c.uuids))
{
    m_loader = std::make_unique<TranscriptLoader>(m_transcriptApi, m_lastSeen);
    // The build order matters: the tool applier takes a reference to the assembler, and the router
    // takes references to both. Members are destroyed in reverse order of declaration, so the
    // router goes first.
    m_assembler = std::make_unique<StreamAssembler>(m_uuids, m_texts);
    m_tools = std::make_unique<ToolEventApplier>(m_uuids, m_texts, *m_assembler);
    ChatEventRouterHooks hooks;
    hooks.sessionFor = [this](const QString& id) -> SessionState& { return ensureState(id); };
    hooks.activeSessionId = [this] { return activeSessionId.get(); };
    hooks.applyMcpStatus = [this](const McpStatusEvent& event) { m_mcpStatus.apply(event); };
    // The edge and the duration are dropped here: the signal carries just the title and the
    // message.
    hooks.showNotice = [this](const QString& title, const QString& message, NoticeEdge, std::chrono::milliseconds) {
        Q_EMIT noticeRequested(title, message);
    };
    // The returned task is not awaited, so the router can go on with further events while the page
    // loads.
    hooks.sessionResumed = [this](const QString& id) { refreshSession(id); };
    m_router = std::make_unique<ChatEventRouter>(std::move(hooks), *m_assembler, *m_tools, m_uuids, m_texts);
}

// Defined here because deleting through a `unique_ptr` needs the complete type, and the header
// forward-declares the engine classes.
ChatController::~ChatController() = default;

void ChatController::onInit()
{
    // The handles are kept for `onClose`. A second call would connect the slots again and
    // overwrite the handles, so call this once per `onClose`.
    m_eventSubscription = connect(&m_transport, &LiveTransport::eventReceived, this, &ChatController::onEvent);
    m_stateSubscription = connect(&m_transport, &LiveTransport::stateChanged, this, &ChatController::onTransportState);
}

void ChatController::onClose()
{
    disconnect(m_eventSubscription);
    disconnect(m_stateSubscription);
}

void ChatController::onEvent(const ServerEvent& event)
{
    m_router->handle(event);
}

void ChatController::onTransportState(LiveState state)
{
    connectionState.set(state);
    if (state == LiveState::Closed || state == LiveState::Error) {
        // A lost connection concerns conversations in the background too, so the drop is applied
        // to every state held and not just to the active one.
        for (auto& [id, session] : m_sessions)
            m_assembler->applyTransportDrop(*session);
    }
}

SessionState& ChatController::ensureState(const QString& sessionId)
{
    auto it = m_sessions.find(sessionId);
    if (it == m_sessions.end()) {
        // The state is stored before the signal goes out, so a directly connected listener already
        // finds it through `stateOf`. The map holds pointers, so references handed out stay valid
        // as more conversations are added.
        it = m_sessions.emplace(sessionId, std::make_unique<SessionState>(sessionId)).first;
        Q_EMIT sessionCreated(sessionId);
    }
    return *it->second;
}

SessionState* ChatController::stateOf(const QString& sessionId) const
{
    const auto it = m_sessions.find(sessionId);
    return it == m_sessions.end() ? nullptr : it->second.get();
}

SessionState* ChatController::activeState() const
{
    const auto& id = activeSessionId.get();
    return id ? stateOf(*id) : nullptr;
}

void ChatController::registerActive(const QString& sessionId)
{
    // Passes `lastUuid` as it stands at this moment, which is why the loading methods call this
    // after their load. An unknown conversation is not registered.
    if (SessionState* state = stateOf(sessionId))
        m_transport.registerActiveSession(sessionId, state->lastUuid);
}

QString ChatController::startNewSession()
{
    const QString id = m_uuids();
    // State and active id are set before the send, so when the send throws, the new conversation
    // exists and is on screen.
    ensureState(id);
    activeSessionId.set(id);
    m_transport.send(StartSessionEvent { id });
    return id;
}

// The id is taken by value because the coroutine outlives the call: a reference could dangle after
// the first suspension.
QCoro::Task<TranscriptPageOutcome> ChatController::resumeSession(QString sessionId)
{
    SessionState* existing = stateOf(sessionId);
    if (existing && existing->isStreaming()) {
        // Still streaming in the background: show it live, nothing to reload.
        activeSessionId.set(sessionId);
        registerActive(sessionId);
        co_return TranscriptPageOutcome {};
    }
    QPointer<SessionState> state = &ensureState(sessionId);
    // Set before any waiting, so the screen switches at once and shows what the state already
    // holds while the newest page loads.
    activeSessionId.set(sessionId);
    QPointer<ChatController> self(this);
    // A prefetch asked for the newest page moments ago: its answer is the one to show.
    while (m_prefetching.contains(sessionId)) {
        // The signal fires for a prefetch of any conversation, so the loop checks the set again
        // instead of trusting that this wake-up was for its own id.
        const QString finished = co_await qCoro(this, &ChatController::prefetchFinished);
        if (!self)
            co_return TranscriptPageOutcome {};
        Q_UNUSED(finished)
    }
    // Fresh: the page asks within moments of the click; an older prefetch is loaded again.
    constexpr qint64 freshMs = 5000;
    const auto prefetched = m_prefetched.constFind(sessionId);
    // With a prefetch finished at 10000 ms, a resume at 14000 ms sees an age of 4000 and reuses
    // the outcome; at 15001 ms the age is 5001 and the page is loaded again.
    const bool fresh = prefetched != m_prefetched.constEnd()
        && QDateTime::currentMSecsSinceEpoch() - prefetched->finishedAtMs <= freshMs;
    TranscriptPageOutcome loaded = fresh ? prefetched->outcome : TranscriptPageOutcome {};
    // Each outcome serves one resume at most, and a stale one is dropped as well. The outcome was
    // copied first because the removal invalidates the iterator.
    m_prefetched.remove(sessionId);
    if (!fresh)
        loaded = co_await m_loader->loadLatestInto(*state, sessionId);
    // The controller owns the states, so a null pointer here also means the controller is gone and
    // no member may be touched.
    if (!state)
        co_return loaded;
    registerActive(sessionId);
    try {
        m_transport.send(ResumeSessionEvent { sessionId, state->lastUuid });
    } catch (const TransportNotConnected&) {
        // The transport resumes the registered conversation after its next authentication.
    }
    co_return loaded;
}

QCoro::Task<void> ChatController::prefetchSession(QString sessionId)
{
    SessionState* existing = stateOf(sessionId);
    // A streaming conversation is skipped because `resumeSession` shows it live without a load.
    // One that is already being prefetched is not requested twice.
    if (sessionId.isEmpty() || (existing && existing->isStreaming()) || m_prefetching.contains(sessionId))
        co_return;
    QPointer<ChatController> self(this);
    QPointer<SessionState> state = &ensureState(sessionId);
    // Marked before the await, so a resume arriving during the load waits for it. Removing the
    // earlier outcome keeps that resume from picking up an older result.
    m_prefetching.insert(sessionId);
    m_prefetched.remove(sessionId);
    const TranscriptPageOutcome loaded = co_await m_loader->loadLatestInto(*state, sessionId);
    if (!self)
        co_return;
    // Both containers are updated before the signal, because a waiting resume looks at them when
    // it wakes: first whether the load is over, then for its outcome.
    m_prefetching.remove(sessionId);
    m_prefetched.insert(sessionId, Prefetched { loaded, QDateTime::currentMSecsSinceEpoch() });
    Q_EMIT prefetchFinished(sessionId);
}

QCoro::Task<void> ChatController::refreshSession(QString sessionId)
{
    // Looks the state up without creating it: a conversation not seen in this run is not loaded.
    QPointer<SessionState> state = stateOf(sessionId);
    if (!state)
        co_return;
    co_await m_loader->loadLatestInto(*state, sessionId);
    // The user may have switched conversations during the load, and registering this one then
    // would replace the one now on screen.
    if (state && activeSessionId.get() == sessionId)
        registerActive(sessionId);
}

QCoro::Task<void> ChatController::refreshActiveSession()
{
    const std::optional<QString> id = activeSessionId.get();
    if (id)
        co_await refreshSession(*id);
}

QCoro::Task<TranscriptPageOutcome> ChatController::loadOlderTranscript()
{
    SessionState* state = activeState();
    if (!state)
        co_return TranscriptPageOutcome {};
    const QString id = state->sessionId();
    co_return co_await m_loader->loadOlderInto(*state, id);
}

void ChatController::sendUserMessage(const QString& text, const std::optional<ImageAttachment>& image)
{
    SessionState* state = activeState();
    if (!state)
        return;
    const QString trimmed = text.trimmed();
    // Text of nothing but spaces is refused, unless an image goes with it; the message then has
    // empty text.
    if (trimmed.isEmpty() && !image)
        return;
    // Runs before the new placeholder is appended, since that row is marked as streaming too.
    m_assembler->finalizeStaleStreaming(*state);
    // The same id goes into the local row and the sent event, so a later edit can name this
    // message to the server.
    const QString messageId = m_uuids();
    ChatMessageOptions userOptions;
    userOptions.text = trimmed;
    userOptions.createdAt = QDateTime::currentDateTime();
    userOptions.image = image;
    state->messages().append(ChatMessage(messageId, MessageRole::User, userOptions));
    ChatMessageOptions placeholder;
    placeholder.streaming = true;
    state->messages().append(ChatMessage(m_uuids(), MessageRole::Assistant, placeholder));
    state->notifyMessages();
    state->setStreaming(true);

    UserInputEvent input { state->sessionId(), trimmed, m_languageCode ? m_languageCode() : std::nullopt, messageId, {} };
    if (image)
        input.attachments.push_back(WireAttachment { image->mime(), image->dataBase64() });
    m_transport.send(input);
}

void ChatController::cancel()
{
    // Only asks the server to stop. The streaming flag and the messages are left as they are here.
    if (const auto& id = activeSessionId.get())
        m_transport.send(CancelEvent { *id });
}

void ChatController::beginEdit(const QString& messageId)
{
    SessionState* state = activeState();
    if (state && !state->isStreaming())
        editingMessageId.set(messageId);
}

void ChatController::cancelEdit()
{
    editingMessageId.set(std::nullopt);
}

void ChatController::submitEdit(const QString& newText)
{
    const std::optional<QString> target = editingMessageId.get();
    // Cleared before the edit is applied, so editing mode ends even when the edit is refused, for
    // example for blank text. The target was copied beforehand for that reason.
    editingMessageId.set(std::nullopt);
    if (target)
        editUserMessage(*target, newText);
}

void ChatController::editUserMessage(const QString& targetId, const QString& newText)
{
    SessionState* state = activeState();
    // Checked again although `beginEdit` checks it, because an answer may have started streaming
    // while the user was typing.
    if (!state || state->isStreaming())
        return;
    const QString trimmed = newText.trimmed();
    if (trimmed.isEmpty())
        return;
    MessageList& list = state->messages();
    int index = -1;
    for (int i = 0; i < list.size(); ++i) {
        // The role must match as well, so the id of an assistant or tool message changes nothing.
        if (list.at(i).id == targetId && list.at(i).role == MessageRole::User) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    m_assembler->finalizeStaleStreaming(*state);
    // Everything after the edited message is dropped, as it answered the old text. With five
    // messages and index 2, three stay, and the placeholder makes four.
    list.truncate(index + 1);
    const QString newId = m_uuids();
    list.update(index, [&](ChatMessage& message) {
        message.text = trimmed;
        message.id = newId;
    });
    ChatMessageOptions placeholder;
    placeholder.streaming = true;
    list.append(ChatMessage(m_uuids(), MessageRole::Assistant, placeholder));
    state->notifyMessages();
    state->setStreaming(true);
    // Sends both ids: `targetId` names the message as it was before the edit, `newId` the one that
    // replaces it in the local list.
    m_transport.send(EditUserMessageEvent {
        state->sessionId(), targetId, newId, trimmed, m_languageCode ? m_languageCode() : std::nullopt });
}

int ChatController::laterUserMessageCount(const QString& messageId) const
{
    const SessionState* state = activeState();
    if (!state)
        return 0;
    const MessageList& list = state->messages();
    const int index = list.indexOfId(messageId);
    if (index < 0)
        return 0;
    int count = 0;
    // For user, assistant, user, assistant, user and the id of the first, the count is 2. The
    // message itself is not counted, and an unknown id gives 0.
    for (int i = index + 1; i < list.size(); ++i)
        count += list.at(i).role == MessageRole::User ? 1 : 0;
    return count;
}

std::optional<QString> ChatController::messageTextById(const QString& messageId) const
{
    const SessionState* state = activeState();
    if (!state)
        return std::nullopt;
    const int index = state->messages().indexOfId(messageId);
    // No value means the message was not found; an empty string means it was found without text.
    return index < 0 ? std::nullopt : std::optional<QString>(state->messages().at(index).text);
}

void ChatController::respondPermission(
    const QString& requestId, const QString& decision, const std::optional<QString>& persistAs)
{
    SessionState* state = activeState();
    if (!state)
        return;
    m_transport.send(PermissionResponseEvent { state->sessionId(), requestId, decision, persistAs });
    state->setActivePermissionRequest(std::nullopt);
}

void ChatController::respondQuestion(const QString& requestId, const QMap<QString, QString>& answers)
{
    SessionState* state = activeState();
    if (!state)
        return;
    // Sent before the question is cleared, so if the send throws, the question stays open and can
    // be answered again.
    m_transport.send(QuestionResponseEvent { state->sessionId(), requestId, answers });
    state->setActiveQuestionRequest(std::nullopt);
}

void ChatController::onPermissionResolved(const QString& requestId, const QString& sessionId)
{
    if (SessionState* state = stateOf(sessionId))
        m_tools->applyPermissionResolved(*state, requestId);
}

QCoro::Task<void> ChatController::applyTenantEvent(QString sessionId)
{
    QPointer<SessionState> state = stateOf(sessionId);
    if (!state)
        co_return;
    const bool appended = co_await m_loader->applyTenantDelta(*state, sessionId);
    // Registers again only if the delta added something and the conversation is still on screen.
    if (appended && state && activeSessionId.get() == sessionId)
        registerActive(sessionId);
}

QCoro::Task<void> ChatController::reconnectFromTerminal()
{
    if (!m_tokenRefresher)
        co_return;
    const RefreshOutcome outcome = co_await m_tokenRefresher();
    // Any outcome other than a new token ends the retry without a connection attempt.
    if (const auto* ok = std::get_if<RefreshOk>(&outcome)) {
        const QString token = ok->accessToken;
        co_await m_transport.connect(token);
    }
}

// Both callbacks must be set, since `onLifecycle` calls them without a check.
LifecycleReconnector::LifecycleReconnector(
    std::function<void()> reconnect, std::function<void()> refresh, QObject* parent)
    : QObject(parent)
    , m_reconnect(std::move(reconnect))
    , m_refresh(std::move(refresh))
{
}

void LifecycleReconnector::onLifecycle(Lifecycle state)
{
    switch (state) {
    case Lifecycle::Hidden:
    case Lifecycle::Paused:
        m_wasInBackground = true;
        return;
    case Lifecycle::Resumed:
        // Passing through Inactive alone does not count as background: Inactive then Resumed does
        // nothing, while Hidden, Paused, Resumed reconnects once.
        if (!m_wasInBackground)
            return;
        m_wasInBackground = false;
        m_reconnect();
        m_refresh();
        return;
    case Lifecycle::Inactive:
    case Lifecycle::Detached:
        return;
    }
}

} // namespace orvane
