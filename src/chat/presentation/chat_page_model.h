#pragma once

#include "chat/application/display_rows_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvane {

class ChatController;
class DesktopNotifier;
class DraftStore;
struct DraftScope;
class SessionState;
class SessionsController;

/// The chat controller as the chat page sees it: the rows of the conversation on screen
/// (newest first, for a list laid out from the bottom up), its header title, the connectivity
/// banner, the pending approval and question, and the user's actions.
class ChatPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(orvane::DisplayRowsModel* rows READ rows CONSTANT)
    /// The conversation on screen; empty for none.
    Q_PROPERTY(QString sessionId READ sessionId NOTIFY sessionChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool streaming READ streaming NOTIFY stateChanged)
    Q_PROPERTY(bool loadingOlder READ loadingOlder NOTIFY stateChanged)
    Q_PROPERTY(bool hasMessages READ hasMessages NOTIFY hasMessagesChanged)
    /// To-do maps: "content", "status", "activeForm".
    Q_PROPERTY(QVariantList todos READ todos NOTIFY stateChanged)
    /// The approval asked for: "requestId", "toolName", "input", "agentId"; empty when none.
    Q_PROPERTY(QVariantMap permissionRequest READ permissionRequest NOTIFY stateChanged)
    /// The questions asked: "requestId", "questions"; empty when none.
    Q_PROPERTY(QVariantMap questionRequest READ questionRequest NOTIFY stateChanged)
    /// The user message being edited; empty when none.
    Q_PROPERTY(QString editingMessageId READ editingMessageId NOTIFY editingChanged)
    /// "none", "progress" or "error".
    Q_PROPERTY(QString bannerKind READ bannerKind NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY bannerChanged)
    Q_PROPERTY(bool bannerRetry READ bannerRetry NOTIFY bannerChanged)

public:
    /// Without `drafts` nothing typed is kept between pages.
    ChatPageModel(ChatController& chat, SessionsController& sessions, DraftStore* drafts = nullptr,
        const DraftScope* draftScope = nullptr, QObject* parent = nullptr);
    ~ChatPageModel() override;
    static ChatPageModel* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    [[nodiscard]] DisplayRowsModel* rows() { return &m_rows; }
    [[nodiscard]] QString sessionId() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool streaming() const;
    [[nodiscard]] bool loadingOlder() const;
    [[nodiscard]] bool hasMessages() const;
    [[nodiscard]] QVariantList todos() const;
    [[nodiscard]] QVariantMap permissionRequest() const;
    [[nodiscard]] QVariantMap questionRequest() const;
    [[nodiscard]] QString editingMessageId() const;
    [[nodiscard]] QString bannerKind() const;
    [[nodiscard]] QString bannerText() const;
    [[nodiscard]] bool bannerRetry() const;

    /// Resumes `sessionId`, or starts a new conversation when it is empty; `opened` follows.
    Q_INVOKABLE void open(const QString& sessionId);
    Q_INVOKABLE void loadOlder();
    /// Whether `text` (trimmed) or `attachment` ({ mime, dataBase64 } or null) can be sent.
    Q_INVOKABLE bool sendable(const QString& text, const QVariant& attachment) const;
    /// Sends a new message (not an edit).
    Q_INVOKABLE void send(const QString& text, const QVariant& attachment);
    /// User messages after the one being edited: an edit removes them.
    Q_INVOKABLE int laterUserMessageCount() const;
    Q_INVOKABLE void submitEdit(const QString& text);
    Q_INVOKABLE void beginEdit(const QString& messageId);
    /// Begins editing the newest user message; false when there is none or an answer streams.
    Q_INVOKABLE bool beginEditLast();
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void cancel();
    /// The text of a message, empty when it is not found.
    Q_INVOKABLE QString messageText(const QString& messageId) const;
    /// False when the decision could not be sent (no connection): the dialog stays.
    Q_INVOKABLE bool respondPermission(const QString& decision, const QVariant& persistAs);
    /// `answers` maps a question to its answer; empty to skip. False when it could not be sent.
    Q_INVOKABLE bool respondQuestion(const QVariantMap& answers);
    /// The text of the newest answer, for announcing it when it is finished.
    Q_INVOKABLE QString latestAnswerText() const;
    /// The unsent text of the conversation on screen (of a new conversation before its first
    /// message); "" when there is none.
    Q_INVOKABLE QString draft() const;
    /// Keeps `text` as that draft; "" forgets it.
    Q_INVOKABLE void saveDraft(const QString& text);
    /// The banner's Retry: a fresh token, then a new connection.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void sessionChanged();
    void titleChanged();
    void stateChanged();
    void hasMessagesChanged();
    void editingChanged();
    void bannerChanged();
    /// The conversation asked for by `open` is on screen.
    void opened();
    /// The user activated the desktop notification of a waiting approval or question: the
    /// window comes forward on that conversation.
    void attentionRequested(const QString& sessionId);

private:
    QCoro::Task<void> openAsync(QString sessionId);
    QCoro::Task<void> retryAsync();
    void follow(SessionState* state);
    /// Tells the desktop when an approval or a question waits while the window is not active.
    void notifyIfAway();
    /// The conversation a draft belongs to now: "" is the slot of a new conversation.
    [[nodiscard]] QString draftKey() const;

    ChatController& m_chat;
    SessionsController& m_sessions;
    DraftStore* m_drafts;
    const DraftScope* m_draftScope;
    /// The conversation the page was opened for; "" for a new one.
    QString m_openedId;
    DisplayRowsModel m_rows;
    QPointer<SessionState> m_state;
    QList<QMetaObject::Connection> m_stateConnections;
    DesktopNotifier* m_notifier = nullptr;
    bool m_hadMessages = false;
};

} // namespace orvane
