/*
 * Fetches transcript pages over REST and hands them to TranscriptMerge, which changes the
 * conversation's state. Each load in TranscriptLoader takes its cursor or the stored uuid first,
 * awaits the page, checks that the conversation still exists and only then merges. A uuid returned
 * by a merge goes to LastSeenStore, where a later loadLatestInto reads it back. Exceptions from a
 * fetch stop in the loader: the two page loads return them in the outcome, and applyTenantDelta
 * turns them into false.
 */
#include "chat/data/transcript_api.h"

#include "chat/data/transcript_merge.h"
#include "chat/domain/session_state.h"
#include "core/kernel_api/kernel_api_error.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "platform/preference_store.h"

#include <QPointer>

namespace orvane {

using Direction = KernelApiEndpoints::TranscriptDirection;

TranscriptApi::TranscriptApi(KernelApiHttpClient& client)
    : m_client(client)
{
}

QCoro::Task<TranscriptPage> TranscriptApi::page(
    QString sessionId, std::optional<QString> cursor, Direction direction)
{
    const QString path = KernelApiEndpoints::sessionTranscript(sessionId, cursor.value_or(QString()), direction);
    const QJsonObject body = co_await m_client.getJson(path);
    std::optional<TranscriptPage> page = decodeTranscriptPage(body);
    if (!page)
        throw ContractException(QStringLiteral("transcript page has the wrong shape"));
    co_return std::move(*page);
}

LastSeenStore::LastSeenStore(PreferenceStore& preferences)
    : m_preferences(preferences)
{
}

std::optional<QString> LastSeenStore::read(const QString& sessionId) const
{
    try {
        const QVariant value = m_preferences.value(QStringLiteral("orvane.lastSeen.") + sessionId);
        // A stored empty string counts as absent, so callers never get an empty uuid as a cursor.
        if (value.isValid() && !value.toString().isEmpty())
            return value.toString();
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void LastSeenStore::write(const QString& sessionId, const QString& uuid)
{
    try {
        m_preferences.setValue(QStringLiteral("orvane.lastSeen.") + sessionId, uuid);
    } catch (const std::exception&) {
    }
}

TranscriptLoader::TranscriptLoader(TranscriptApi& api, LastSeenStore& lastSeen)
    : m_api(api)
    , m_lastSeen(lastSeen)
{
}

// `sessionId` is taken by value so that the coroutine frame owns it across the suspension. The
// loader itself must outlive the task, because `m_lastSeen` is used after the page arrives.
QCoro::Task<TranscriptPageOutcome> TranscriptLoader::loadLatestInto(SessionState& stateRef, QString sessionId)
{
    // The conversation can be destroyed while the request is under way. The QPointer then turns
    // null, whereas the reference would dangle.
    QPointer<SessionState> state = &stateRef;
    const std::optional<QString> stored = m_lastSeen.read(sessionId);
    const std::optional<QString> noCursor;
    const Direction before = Direction::Before;
    std::optional<TranscriptPage> page;
    std::exception_ptr failure;
    try {
        page = co_await m_api.page(sessionId, noCursor, before);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (!state)
        co_return TranscriptPageOutcome { failure };
    if (!page) {
        // Only `lastUuid` may change here, and only when the conversation has none yet.
        TranscriptMerge::keepLastSeenAfterFailure(*state, stored);
        co_return TranscriptPageOutcome { failure };
    }
    if (const auto seen = TranscriptMerge::mergeLatest(*state, *page, stored))
        m_lastSeen.write(sessionId, *seen);
    co_return TranscriptPageOutcome {};
}

QCoro::Task<TranscriptPageOutcome> TranscriptLoader::loadOlderInto(SessionState& stateRef, QString sessionId)
{
    QPointer<SessionState> state = &stateRef;
    if (!state->olderCursor || state->isLoadingOlder())
        co_return TranscriptPageOutcome {};
    // Set before the first suspension, so a second call made while the page is loading stops at
    // the check above.
    state->setLoadingOlder(true);
    const std::optional<QString> cursor = state->olderCursor;
    const Direction before = Direction::Before;
    std::optional<TranscriptPage> page;
    std::exception_ptr failure;
    try {
        page = co_await m_api.page(sessionId, cursor, before);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (!state)
        co_return TranscriptPageOutcome { failure };
    if (page)
        TranscriptMerge::mergeOlder(*state, *page);
    // Reset after success and failure alike; otherwise no older page could be requested again.
    state->setLoadingOlder(false);
    co_return TranscriptPageOutcome { failure };
}

QCoro::Task<bool> TranscriptLoader::applyTenantDelta(SessionState& stateRef, QString sessionId)
{
    QPointer<SessionState> state = &stateRef;
    // Without a known newest entry the cursor is empty, which page() passes on as an empty string.
    const std::optional<QString> cursor = state->lastUuid;
    const Direction after = Direction::After;
    std::optional<TranscriptPage> page;
    try {
        page = co_await m_api.page(sessionId, cursor, after);
    } catch (const std::exception&) {
    }
    if (!state || !page)
        co_return false;
    const std::optional<QString> seen = TranscriptMerge::mergeTenantDelta(*state, *page);
    if (!seen)
        co_return false;
    m_lastSeen.write(sessionId, *seen);
    co_return true;
}

} // namespace orvane
