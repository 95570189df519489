#include "chat/application/chat_event_router.h"

namespace orvane {

using namespace std::chrono_literals;

// The assembler and the tool applier are kept by reference and must outlive the router.
ChatEventRouter::ChatEventRouter(ChatEventRouterHooks hooks, StreamAssembler& assembler,
    ToolEventApplier& tools, UuidSource uuids, LocalizationsProvider texts)
    : m_hooks(std::move(hooks))
    , m_assembler(assembler)
    , m_tools(tools)
    , m_uuids(std::move(uuids))
    , m_texts(std::move(texts))
{
}

void ChatEventRouter::handle(const ServerEvent& event)
{
    if (const auto* status = std::get_if<McpStatusEvent>(&event)) {
        if (m_hooks.applyMcpStatus)
            m_hooks.applyMcpStatus(*status);
        return;
    }
    if (const auto* task = std::get_if<ScheduledTaskCompletedEvent>(&event)) {
        handleScheduledTask(*task);
        return;
    }
    // An event without a conversation id is dropped here, before a state could be created for it.
    const std::optional<QString> sessionId = sessionIdOf(event);
    if (!sessionId)
        return;
    // Any event naming a conversation creates its state, also the ones ignored below.
    dispatch(m_hooks.sessionFor(*sessionId), event);
}

// An event holds one type at a time, so at most one branch runs. A type without a branch changes
// nothing in the state.
void ChatEventRouter::dispatch(SessionState& state, const ServerEvent& event)
{
    if (const auto* e = std::get_if<ContentDelta>(&event))
        m_assembler.applyContentDelta(state, *e);
    else if (const auto* e = std::get_if<ThinkingDelta>(&event))
        m_assembler.applyThinkingDelta(state, *e);
    else if (const auto* e = std::get_if<VerifyDelta>(&event))
        m_assembler.applyVerifyDelta(state, *e);
    else if (const auto* e = std::get_if<VerifyVerdict>(&event))
        m_assembler.applyVerifyVerdict(state, *e);
    else if (std::holds_alternative<AnswerReplace>(event))
        m_assembler.applyAnswerReplace(state);
    else if (const auto* e = std::get_if<MessageStop>(&event))
        m_assembler.applyMessageStop(state, *e);
    else if (const auto* e = std::get_if<ToolCall>(&event))
        m_tools.applyToolCall(state, *e);
    else if (const auto* e = std::get_if<ToolResult>(&event))
        m_tools.applyToolResult(state, *e);
    else if (const auto* e = std::get_if<TodoUpdate>(&event))
        m_tools.applyTodoUpdate(state, *e);
    else if (const auto* e = std::get_if<ErrorEvent>(&event))
        m_tools.applyError(state, *e);
    else if (const auto* e = std::get_if<QuestionRequest>(&event))
        state.setActiveQuestionRequest(*e);
    else if (const auto* e = std::get_if<PermissionRequest>(&event))
        state.setActivePermissionRequest(*e);
    else if (const auto* e = std::get_if<SessionResumed>(&event)) {
        // This hook may be left unset, unlike `sessionFor`, which is called without a check.
        if (m_hooks.sessionResumed)
            m_hooks.sessionResumed(e->sessionId);
    }
}

void ChatEventRouter::handleScheduledTask(const ScheduledTaskCompletedEvent& event)
{
    const AppLocalizations& texts = textsOf(m_texts);
    // Exactly "ok" counts as success; any other status is shown as an error, with the status in
    // the text.
    const bool ok = event.status == QStringLiteral("ok");
    const QString notice = ok ? texts.chatScheduledTaskFiredOk(event.description)
                              : texts.chatScheduledTaskFiredError(event.description, event.status);
    if (m_hooks.showNotice)
        m_hooks.showNotice(texts.messageBubbleSystem(), notice, NoticeEdge::Top, 4s);

    // The reply lands in the conversation on screen, not in the one the event names.
    const std::optional<QString> active
        = m_hooks.activeSessionId ? m_hooks.activeSessionId() : std::nullopt;
    // With no conversation on screen, the transient notice is the only trace of the task.
    if (!active)
        return;
    SessionState& state = m_hooks.sessionFor(*active);
    const QString reply = event.replyText.value_or(QString()).trimmed();
    // A reply is shown as an assistant message only for a successful task. If the task succeeded
    // but its reply is missing or just spaces, trimming leaves it empty and the notice is added as
    // a system message instead.
    if (ok && !reply.isEmpty())
        state.messages().append(ChatMessage(m_uuids(), MessageRole::Assistant, { .text = reply }));
    else
        state.messages().append(ChatMessage(m_uuids(), MessageRole::System, { .text = notice }));
    state.notifyMessages(true);
}

} // namespace orvane
