/*
 * Holds one conversation's state and signals when a part of it is set. The flags and the last
 * error stay silent when the new value equals the old one, while requests, to-dos and tool calls
 * signal on each set. Message edits instead gather in the list until `notifyMessages` carries them
 * into the rows.
 */
#include "chat/domain/session_state.h"

namespace orvane {

SessionState::SessionState(QString sessionId, QObject* parent)
    : QObject(parent)
    , m_sessionId(std::move(sessionId))
{
}

void SessionState::notifyMessages(bool evenIfUnchanged)
{
    if (!m_messages.hasPendingChange() && !evenIfUnchanged)
        return;
    // Taking the splice also clears it, so it has to reach the rows here: their turn offsets stay
    // right only if no change is skipped.
    const MessagesChange change = m_messages.takePendingChange();
    const RowChanges rowChanges = m_displayRows.apply(m_messages.items(), change);
    // Emitted after the rows are updated, so slots of either signal find messages and rows in
    // step.
    Q_EMIT messagesChanged(change);
    Q_EMIT displayItemsChanged(rowChanges);
}

void SessionState::setStreaming(bool streaming)
{
    if (m_isStreaming == streaming)
        return;
    m_isStreaming = streaming;
    Q_EMIT isStreamingChanged();
}

void SessionState::setLastError(std::optional<QString> error)
{
    if (m_lastError == error)
        return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

void SessionState::setActivePermissionRequest(std::optional<PermissionRequest> request)
{
    m_activePermissionRequest = std::move(request);
    Q_EMIT activePermissionRequestChanged();
}

void SessionState::setActiveQuestionRequest(std::optional<QuestionRequest> request)
{
    m_activeQuestionRequest = std::move(request);
    Q_EMIT activeQuestionRequestChanged();
}

void SessionState::setTodos(QList<QVariantMap> todos)
{
    m_todos = std::move(todos);
    Q_EMIT todosChanged();
}

void SessionState::setToolCalls(QList<QVariantMap> toolCalls)
{
    m_toolCalls = std::move(toolCalls);
    Q_EMIT toolCallsChanged();
}

void SessionState::setLoadingOlder(bool loading)
{
    if (m_isLoadingOlder == loading)
        return;
    m_isLoadingOlder = loading;
    Q_EMIT isLoadingOlderChanged();
}

} // namespace orvane
