#pragma once

#include "chat/data/transcript_page.h"
#include "chat/domain/session_state.h"

#include <optional>

namespace orvane {

/// What the transcript loader does with a page it fetched: the part of loading that needs no
/// network. Fetching and the last-seen store stay with the loader, which writes the returned
/// uuid to the store.
class TranscriptMerge {
public:
    /// The newest page of an opened or refreshed conversation. A conversation that already
    /// holds more messages than the page (older pages loaded, or live messages past it) keeps
    /// its list and only moves its cursors; otherwise the page replaces the conversation and
    /// its pending requests, to-dos, tool calls and error. A page that cannot be mapped changes
    /// nothing but `lastUuid` (as after a failed fetch). Returns the uuid to remember as last
    /// seen, if any.
    [[nodiscard]] static std::optional<QString> mergeLatest(SessionState& state,
        const TranscriptPage& page, const std::optional<QString>& storedLastSeen);

    /// After a failed fetch of the newest page: a conversation that knows no newest entry yet
    /// takes the one remembered from an earlier run, so resuming still skips what was seen.
    static void keepLastSeenAfterFailure(
        SessionState& state, const std::optional<QString>& storedLastSeen);

    /// An older page, put before the messages. False when it cannot be mapped (the cursor then
    /// stays, so the user can try again).
    static bool mergeOlder(SessionState& state, const TranscriptPage& page);

    /// The entries another device appended. Messages that already arrived live are dropped.
    /// Returns the uuid to remember as last seen when the page brought entries, else none.
    [[nodiscard]] static std::optional<QString> mergeTenantDelta(
        SessionState& state, const TranscriptPage& page);
};

} // namespace orvane
