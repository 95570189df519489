#pragma once

#include "chat/domain/display_rows.h"
#include "chat/domain/message_list.h"
#include "realtime/server_event.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace orvane {

/// The chat state of one conversation, kept for the life of the process. Every member except
/// the two transcript cursors tells its watchers when it changes. The message list is changed
/// through `messages()` and published with `notifyMessages()`, which also brings the display
/// rows up to date and reports the row changes.
class SessionState : public QObject {
    Q_OBJECT
public:
    explicit SessionState(QString sessionId = {}, QObject* parent = nullptr);

    [[nodiscard]] const QString& sessionId() const { return m_sessionId; }

    /// The conversation in display order (oldest first).
    [[nodiscard]] MessageList& messages() { return m_messages; }
    [[nodiscard]] const MessageList& messages() const { return m_messages; }
    /// Publishes the changes made to `messages()` since the last call: regroups the display
    /// rows, then emits `messagesChanged` and `displayItemsChanged`. Without a change it still
    /// notifies when `evenIfUnchanged` (some operations always notify), else does nothing.
    void notifyMessages(bool evenIfUnchanged = false);

    /// `messages` grouped into rows (tool runs folded), equal to `groupForDisplay` over them.
    [[nodiscard]] const std::vector<ChatListItem>& displayItems() const
    {
        return m_displayRows.rows();
    }

    [[nodiscard]] bool isStreaming() const { return m_isStreaming; }
    void setStreaming(bool streaming);

    [[nodiscard]] const std::optional<QString>& lastError() const { return m_lastError; }
    void setLastError(std::optional<QString> error);

    [[nodiscard]] const std::optional<PermissionRequest>& activePermissionRequest() const
    {
        return m_activePermissionRequest;
    }
    void setActivePermissionRequest(std::optional<PermissionRequest> request);

    [[nodiscard]] const std::optional<QuestionRequest>& activeQuestionRequest() const
    {
        return m_activeQuestionRequest;
    }
    void setActiveQuestionRequest(std::optional<QuestionRequest> request);

    /// The agent's current to-do objects.
    [[nodiscard]] const QList<QVariantMap>& todos() const { return m_todos; }
    void setTodos(QList<QVariantMap> todos);

    /// One map per tool call: "toolUseId", "toolName", "input", "completed", "errored".
    [[nodiscard]] const QList<QVariantMap>& toolCalls() const { return m_toolCalls; }
    void setToolCalls(QList<QVariantMap> toolCalls);

    [[nodiscard]] bool isLoadingOlder() const { return m_isLoadingOlder; }
    void setLoadingOlder(bool loading);

    /// Cursor of the next older transcript page; none once the start is reached.
    std::optional<QString> olderCursor;
    /// Uuid of the newest transcript entry known; sent as `afterUuid` when resuming.
    std::optional<QString> lastUuid;

Q_SIGNALS:
    void messagesChanged(const orvane::MessagesChange& change);
    void displayItemsChanged(const orvane::RowChanges& changes);
    void isStreamingChanged();
    void lastErrorChanged();
    void activePermissionRequestChanged();
    void activeQuestionRequestChanged();
    void todosChanged();
    void toolCallsChanged();
    void isLoadingOlderChanged();

private:
    QString m_sessionId;
    MessageList m_messages;
    DisplayRows m_displayRows;
    bool m_isStreaming = false;
    std::optional<QString> m_lastError;
    std::optional<PermissionRequest> m_activePermissionRequest;
    std::optional<QuestionRequest> m_activeQuestionRequest;
    QList<QVariantMap> m_todos;
    QList<QVariantMap> m_toolCalls;
    bool m_isLoadingOlder = false;
};

} // namespace orvane
