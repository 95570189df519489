/*
 * Applies a fetched page to a SessionState, in one of three ways: replace or keep the list, put
 * messages in front, or append them. Each merge maps the entries before it touches the list, so a
 * page that cannot be mapped leaves the messages alone.
 */
#include "chat/data/transcript_merge.h"

#include "chat/data/transcript_mapper.h"

namespace orvane {

std::optional<QString> TranscriptMerge::mergeLatest(
    SessionState& state, const TranscriptPage& page, const std::optional<QString>& storedLastSeen)
{
    std::optional<std::vector<ChatMessage>> mapped = TranscriptMapper::toMessages(page.entries);
    if (!mapped) {
        keepLastSeenAfterFailure(state, storedLastSeen);
        return std::nullopt;
    }
    // Taken from the raw entries, not the mapped messages, so a last entry that maps to nothing
    // still counts as seen.
    const std::optional<QString> newest
        = page.entries.empty() ? std::nullopt : std::optional(page.entries.back().uuid);

    MessageList& list = state.messages();
    // A list of 60 messages survives a page that maps to 50, while a list of exactly 50 is
    // replaced.
    if (!list.isEmpty() && list.size() > static_cast<int>(mapped->size())) {
        state.olderCursor = page.nextCursor;
        if (newest)
            state.lastUuid = newest;
        return newest;
    }

    list.clear();
    state.setToolCalls({});
    state.setTodos({});
    state.setActivePermissionRequest(std::nullopt);
    state.setActiveQuestionRequest(std::nullopt);
    state.setLastError(std::nullopt);
    state.olderCursor = page.nextCursor;
    std::optional<QString> toStore;
    if (!mapped->empty()) {
        list.assign(std::move(*mapped));
        state.lastUuid = newest;
        toStore = newest;
    } else {
        // The page gave no messages, so the remembered uuid stays the resume point and nothing is
        // returned for storing.
        state.lastUuid = storedLastSeen;
    }
    state.notifyMessages(true);
    return toStore;
}

void TranscriptMerge::keepLastSeenAfterFailure(
    SessionState& state, const std::optional<QString>& storedLastSeen)
{
    if (!state.lastUuid)
        state.lastUuid = storedLastSeen;
}

bool TranscriptMerge::mergeOlder(SessionState& state, const TranscriptPage& page)
{
    std::optional<std::vector<ChatMessage>> mapped = TranscriptMapper::toMessages(page.entries);
    if (!mapped)
        return false;
    state.olderCursor = page.nextCursor;
    state.messages().insert(0, std::move(*mapped));
    state.notifyMessages(true);
    return true;
}

std::optional<QString> TranscriptMerge::mergeTenantDelta(
    SessionState& state, const TranscriptPage& page)
{
    std::optional<std::vector<ChatMessage>> mapped = TranscriptMapper::toMessages(page.entries);
    if (!mapped || mapped->empty())
        return std::nullopt;
    std::vector<ChatMessage> fresh
        = TranscriptMapper::withoutRecentDuplicates(std::move(*mapped), state.messages());
    if (!fresh.empty()) {
        MessageList& list = state.messages();
        list.insert(list.size(), std::move(fresh));
        state.notifyMessages();
    }
    // Advances even when every message was a duplicate, so the next delta starts after them. The
    // entries cannot be empty here, since `mapped` was not.
    state.lastUuid = page.entries.back().uuid;
    return state.lastUuid;
}

} // namespace orvane
