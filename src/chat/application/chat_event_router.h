#pragma once

#include "chat/application/chat_engine_hooks.h"
#include "chat/application/stream_assembler.h"
#include "chat/application/tool_event_applier.h"
#include "chat/domain/session_state.h"
#include "realtime/server_event.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace orvane {

/// Where a transient notice appears.
enum class NoticeEdge {
    Top,
    Bottom
};

/// What the router needs from the chat controller that owns the conversations.
struct ChatEventRouterHooks {
    /// The state of a conversation, created (with its display rows) on first use.
    std::function<SessionState&(const QString& sessionId)> sessionFor;
    /// The conversation on screen, or none.
    std::function<std::optional<QString>()> activeSessionId;
    /// Records an MCP server status (the MCP status holder's `apply`).
    std::function<void(const McpStatusEvent&)> applyMcpStatus;
    /// Shows a transient notice with a title and a message at an edge for a time.
    std::function<void(const QString& title, const QString& message, NoticeEdge edge,
        std::chrono::milliseconds duration)>
        showNotice;
    /// The server resumed a conversation: reload its latest transcript page.
    std::function<void(const QString& sessionId)> sessionResumed;
};

/// Applies every published server event to the conversation it belongs to, in arrival order.
class ChatEventRouter {
public:
    ChatEventRouter(ChatEventRouterHooks hooks, StreamAssembler& assembler,
        ToolEventApplier& tools, UuidSource uuids, LocalizationsProvider texts);

    void handle(const ServerEvent& event);

private:
    void handleScheduledTask(const ScheduledTaskCompletedEvent& event);
    void dispatch(SessionState& state, const ServerEvent& event);

    ChatEventRouterHooks m_hooks;
    StreamAssembler& m_assembler;
    ToolEventApplier& m_tools;
    UuidSource m_uuids;
    LocalizationsProvider m_texts;
};

} // namespace orvane
