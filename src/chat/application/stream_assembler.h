#pragma once

#include "chat/application/chat_engine_hooks.h"
#include "chat/domain/session_state.h"
#include "realtime/server_event.h"

namespace orvane {

/// Turns the streamed text events of one conversation into messages of its state and decides
/// where one message ends and the next begins. It holds no state of its own: each operation
/// changes the messages in place and then publishes them once.
class StreamAssembler {
public:
    StreamAssembler(UuidSource uuids, LocalizationsProvider texts);

    void applyContentDelta(SessionState& state, const ContentDelta& event);
    void applyThinkingDelta(SessionState& state, const ThinkingDelta& event);
    void applyVerifyDelta(SessionState& state, const VerifyDelta& event);
    void applyVerifyVerdict(SessionState& state, const VerifyVerdict& event);
    /// Drops the streaming answer; the replacement streams in as a new message.
    void applyAnswerReplace(SessionState& state);
    void applyMessageStop(SessionState& state, const MessageStop& event);

    /// Closes a streaming answer at the newest position (finalised, or removed when still
    /// empty). Does not publish: the caller publishes with its own changes.
    void endOpenAssistantSegment(SessionState& state);
    /// Before a new user turn: finalises every streaming message, removing empty streaming
    /// answers. Publishes only when something changed.
    void finalizeStaleStreaming(SessionState& state);
    /// The connection closed or failed: a streaming conversation stops with a notice.
    void applyTransportDrop(SessionState& state);

private:
    UuidSource m_uuids;
    LocalizationsProvider m_texts;
};

} // namespace orvane
