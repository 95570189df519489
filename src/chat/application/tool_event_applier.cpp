/*
 * Applies tool, to-do, error and approval events to a conversation. A tool call is recorded twice,
 * as a message and as an entry in the state's tool-call list, and the tool use id ties both to the
 * result that arrives later, so the call has to be applied first. Text around the calls belongs to
 * the shared StreamAssembler, which is asked to close an open answer before a tool or error
 * message goes in.
 */
#include "chat/application/tool_event_applier.h"

namespace orvane {

using namespace Qt::StringLiterals;

ToolEventApplier::ToolEventApplier(
    UuidSource uuids, LocalizationsProvider texts, StreamAssembler& assembler)
    : m_uuids(std::move(uuids))
    , m_texts(std::move(texts))
    , m_assembler(assembler)
{
}

void ToolEventApplier::applyToolCall(SessionState& state, const ToolCall& call)
{
    m_assembler.endOpenAssistantSegment(state);

    // The list is changed as a copy and handed back through the setter. With both flags false the
    // call counts as still running.
    QList<QVariantMap> calls = state.toolCalls();
    calls.append({ { u"toolUseId"_s, call.toolUseId }, { u"toolName"_s, call.toolName },
        { u"input"_s, call.input }, { u"completed"_s, false }, { u"errored"_s, false } });
    state.setToolCalls(std::move(calls));

    // The next content delta grows the empty answer added at the end. When a second call follows
    // at once, endOpenAssistantSegment() removes that answer first, so two calls in a row leave
    // tool, tool, answer.
    MessageList& list = state.messages();
    list.append(ChatMessage(m_uuids(), MessageRole::Tool,
        { .text = textsOf(m_texts).chatToolCallLabel(call.toolName),
            .toolInput = call.input,
            .toolName = call.toolName,
            .toolUseId = call.toolUseId }));
    // The answer continues after the tool in a message of its own.
    list.append(ChatMessage(m_uuids(), MessageRole::Assistant, { .streaming = true }));
    state.notifyMessages(true);
}

void ToolEventApplier::applyToolResult(SessionState& state, const ToolResult& result)
{
    MessageList& list = state.messages();
    for (int i = 0; i < list.size(); ++i) {
        const ChatMessage& old = list.at(i);
        if (old.role != MessageRole::Tool || old.toolUseId != result.toolUseId)
            continue;
        // The message is built anew under its old id, and a field not listed here falls back to
        // its default, so a new field on tool messages must be carried over as well. The call's
        // label and name stay when the result brings none. `old` refers into the list and is not
        // read after the replacement.
        ChatMessage done(old.id, MessageRole::Tool,
            { .text = result.description.value_or(old.text),
                .toolCompleted = !result.isError,
                .toolErrored = result.isError,
                .toolInput = old.toolInput,
                .toolName = result.toolName ? result.toolName : old.toolName,
                .toolUseId = old.toolUseId,
                .visualPackageJson = result.visualPackage });
        list.replace(i, std::move(done));
        break;
    }

    QList<QVariantMap> calls = state.toolCalls();
    for (qsizetype i = 0; i < calls.size(); ++i) {
        if (calls[i].value(u"toolUseId"_s).toString() == result.toolUseId) {
            calls[i].insert(u"completed"_s, !result.isError);
            calls[i].insert(u"errored"_s, result.isError);
            // The loop must end right after the move, because its condition reads `calls`.
            state.setToolCalls(std::move(calls));
            break;
        }
    }
    state.notifyMessages();
}

void ToolEventApplier::applyTodoUpdate(SessionState& state, const TodoUpdate& update)
{
    state.setTodos(update.todos);
}

void ToolEventApplier::applyError(SessionState& state, const ErrorEvent& error)
{
    // Closing the answer does not publish; appendSystemMessage() below publishes that change along
    // with its own.
    m_assembler.endOpenAssistantSegment(state);
    state.setLastError(error.message);
    appendSystemMessage(state, textsOf(m_texts).chatSystemError(error.message));
    state.setStreaming(false);
}

void ToolEventApplier::applyPermissionResolved(SessionState& state, const QString& requestId)
{
    const auto& pending = state.activePermissionRequest();
    // A resolution for an earlier request must not dismiss the one now waiting.
    if (!pending || pending->requestId != requestId)
        return;
    state.setActivePermissionRequest(std::nullopt);
    appendSystemMessage(state, textsOf(m_texts).chatSystemPermissionResolvedElsewhere());
}

void ToolEventApplier::appendSystemMessage(SessionState& state, const QString& text)
{
    state.messages().append(ChatMessage(m_uuids(), MessageRole::System, { .text = text }));
    state.notifyMessages(true);
}

} // namespace orvane
