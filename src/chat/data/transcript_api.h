#pragma once

#include "chat/data/transcript_page.h"
#include "core/kernel_api/kernel_api_endpoints.h"

#include <QCoroTask>

#include <exception>

namespace orvane {

class KernelApiHttpClient;
class PreferenceStore;

/// Transcript pages of a conversation over REST (50 entries a page).
class TranscriptApi {
public:
    explicit TranscriptApi(KernelApiHttpClient& client);

    /// Throws KernelApiException; ContractException when the page cannot be read.
    QCoro::Task<TranscriptPage> page(QString sessionId, std::optional<QString> cursor,
        KernelApiEndpoints::TranscriptDirection direction);

private:
    KernelApiHttpClient& m_client;
};

/// Per conversation, the uuid of the newest transcript entry loaded ("orvane.lastSeen." + id).
class LastSeenStore {
public:
    explicit LastSeenStore(PreferenceStore& preferences);
    /// Nothing when absent or unreadable.
    [[nodiscard]] std::optional<QString> read(const QString& sessionId) const;
    /// A failure to store is ignored.
    void write(const QString& sessionId, const QString& uuid);

private:
    PreferenceStore& m_preferences;
};

class SessionState;

/// How a request for a page of the transcript ended.
struct TranscriptPageOutcome {
    /// Null when the page was merged or there was none to load.
    std::exception_ptr failure;
};

/// Fills a conversation from its transcript: the newest page, older pages on demand, and the
/// entries another device appended. Never throws: failures leave the conversation as it was.
class TranscriptLoader {
public:
    TranscriptLoader(TranscriptApi& api, LastSeenStore& lastSeen);

    QCoro::Task<TranscriptPageOutcome> loadLatestInto(SessionState& state, QString sessionId);
    QCoro::Task<TranscriptPageOutcome> loadOlderInto(SessionState& state, QString sessionId);
    /// True when new entries were appended.
    QCoro::Task<bool> applyTenantDelta(SessionState& state, QString sessionId);

private:
    TranscriptApi& m_api;
    LastSeenStore& m_lastSeen;
};

} // namespace orvane
