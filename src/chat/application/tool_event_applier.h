#pragma once

#include "chat/application/chat_engine_hooks.h"
#include "chat/application/stream_assembler.h"
#include "chat/domain/session_state.h"
#include "realtime/server_event.h"

namespace orvane {

/// Merges tool calls and results into a conversation, keeps its tool-call and to-do lists, and
/// turns error events and approvals resolved elsewhere into system messages.
class ToolEventApplier {
public:
    ToolEventApplier(UuidSource uuids, LocalizationsProvider texts, StreamAssembler& assembler);

    void applyToolCall(SessionState& state, const ToolCall& call);
    /// Completes the call's message and tool-call entry; a result whose call is unknown changes
    /// nothing.
    void applyToolResult(SessionState& state, const ToolResult& result);
    void applyTodoUpdate(SessionState& state, const TodoUpdate& update);
    void applyError(SessionState& state, const ErrorEvent& error);
    /// The pending approval with that id was answered on another device.
    void applyPermissionResolved(SessionState& state, const QString& requestId);

private:
    void appendSystemMessage(SessionState& state, const QString& text);

    UuidSource m_uuids;
    LocalizationsProvider m_texts;
    StreamAssembler& m_assembler;
};

} // namespace orvane
