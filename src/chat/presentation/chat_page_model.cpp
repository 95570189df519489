/*
 * Serves the QML chat page from the chat controller: the getters work out their values on demand
 * from the controllers and the followed session state, and the change signals tell QML when to
 * read them again. follow() is the hinge. It binds the rows, m_state and the state's signals to
 * one session, and runs when the active session changes or its state turns up later. User actions
 * go the other way, into the controller, and the sending calls catch a missing connection. Drafts
 * need both a store and a scope; their key depends on m_openedId, set by open(), and on whether
 * messages exist.
 */
#include "chat/presentation/chat_page_model.h"

#include "chat/application/chat_controller.h"
#include "chat/data/draft_store.h"
#include "chat/domain/session_state.h"
#include "chat/presentation/chat_page_rules.h"
#include "core/logging/orvane_logger.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "platform/desktop/desktop_notifier.h"
#include "sessions/application/sessions_controller.h"

#include <QCoreApplication>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

OrvaneLogger& log() { return OrvaneLogger::root(); }

} // namespace

ChatPageModel::ChatPageModel(ChatController& chat, SessionsController& sessions, DraftStore* drafts,
    const DraftScope* draftScope, QObject* parent)
    : QObject(parent)
    , m_chat(chat)
    , m_sessions(sessions)
    , m_drafts(drafts)
    , m_draftScope(draftScope)
{
    m_rows.setNewestFirst(true);
    // The new state is followed before the signals go out, so a binding woken by sessionChanged
    // already reads the rows and flags of the new conversation.
    connect(&chat.activeSessionId, &ObservableBase::changed, this, [this] {
        follow(m_chat.activeState());
        Q_EMIT sessionChanged();
        Q_EMIT titleChanged();
    });
    // Covers an id that became active while no state was followed: once its session is created,
    // the state is taken up here. A state already followed is left alone, and so is a new session
    // that is not the active one.
    connect(&chat, &ChatController::sessionCreated, this, [this](const QString& id) {
        if (m_chat.activeSessionId.get() == id && m_state.isNull())
            follow(m_chat.activeState());
    });
    connect(&chat.editingMessageId, &ObservableBase::changed, this, &ChatPageModel::editingChanged);
    connect(&chat.connectionState, &ObservableBase::changed, this, &ChatPageModel::bannerChanged);
    // The header can come from the session list, so a change in the list may change the title
    // while the active id stays the same.
    connect(&sessions.items, &ObservableBase::changed, this, &ChatPageModel::titleChanged);
    // Takes up a session that was active before this object was made; the connections above only
    // report later changes.
    follow(chat.activeState());
    if (drafts) {
        // The app's own model (tests build it without a desktop): waiting approvals reach the
        // desktop while the window is in the background.
        m_notifier = new DesktopNotifier(QDBusConnection::sessionBus(), this);
        connect(m_notifier, &DesktopNotifier::activated, this, &ChatPageModel::attentionRequested);
    }
}

// Runs whenever the pending approval or question of the followed session changes. The session id
// is the tag, so the last branch withdraws under the same tag that the notification was raised
// with. When both are pending, the approval goes first.
void ChatPageModel::notifyIfAway()
{
    if (!m_notifier || !m_state || QGuiApplication::applicationState() == Qt::ApplicationActive)
        return;
    const QString tag = m_state->sessionId();
    const QString open = QCoreApplication::translate("ChatPage", "Open");
    if (const auto& request = m_state->activePermissionRequest()) {
        m_notifier->notify(tag, QCoreApplication::translate("ChatPage", "Approval needed"),
            QCoreApplication::translate("ChatPage", "The agent asks to run %1.").arg(request->toolName), open);
    } else if (m_state->activeQuestionRequest()) {
        m_notifier->notify(tag, QCoreApplication::translate("ChatPage", "The agent has a question"),
            QCoreApplication::translate("ChatPage", "Your answer is needed to go on."), open);
    } else {
        m_notifier->withdraw(tag);
    }
}

ChatPageModel::~ChatPageModel() = default;

// The draft store and scope are looked up only after has() confirms them; a null for either turns
// drafts off. The two controllers are fetched without that check, so they have to be registered
// before QML first asks for this singleton.
ChatPageModel* ChatPageModel::create(QQmlEngine*, QJSEngine*)
{
    ServiceRegistry& registry = appRegistry();
    DraftStore* drafts = registry.has<DraftStore>() ? &registry.find<DraftStore>() : nullptr;
    const DraftScope* scope = registry.has<DraftScope>() ? &registry.find<DraftScope>() : nullptr;
    return new ChatPageModel(registry.find<ChatController>(), registry.find<SessionsController>(), drafts, scope);
}

// Moves the model from one session state to another; null is allowed and leaves the page without a
// conversation. The old connections go first, otherwise a session left behind would keep raising
// signals and notifications here. m_state is set before the signals at the end because the getters
// they wake read it.
void ChatPageModel::follow(SessionState* state)
{
    for (const QMetaObject::Connection& c : std::as_const(m_stateConnections))
        disconnect(c);
    m_stateConnections.clear();
    m_state = state;
    m_rows.setSessionState(state);
    if (state) {
        // Five signals of the state share the one stateChanged, so a change in any of them makes
        // QML read all the properties tied to it again.
        const auto changed = [this] { Q_EMIT stateChanged(); };
        m_stateConnections = {
            connect(state, &SessionState::isStreamingChanged, this, changed),
            connect(state, &SessionState::isLoadingOlderChanged, this, changed),
            connect(state, &SessionState::todosChanged, this, changed),
            connect(state, &SessionState::activePermissionRequestChanged, this, changed),
            connect(state, &SessionState::activeQuestionRequestChanged, this, changed),
            connect(state, &SessionState::activePermissionRequestChanged, this, &ChatPageModel::notifyIfAway),
            connect(state, &SessionState::activeQuestionRequestChanged, this, &ChatPageModel::notifyIfAway),
            connect(state, &SessionState::messagesChanged, this, [this] {
                // m_hadMessages holds the value last announced, so only a switch between empty and
                // filled is passed on: going from 0 to 1 message emits, going from 1 to 2 does
                // not.
                if (hasMessages() != m_hadMessages) {
                    m_hadMessages = hasMessages();
                    Q_EMIT hasMessagesChanged();
                }
            }),
        };
    }
    // Emitted for null as well, so that the streaming flag, to-dos and requests of the previous
    // session are read again and come out empty.
    Q_EMIT stateChanged();
    // The connection above hears only later changes, so the switch itself is compared here. Going
    // from one filled conversation to another emits nothing.
    if (hasMessages() != m_hadMessages) {
        m_hadMessages = hasMessages();
        Q_EMIT hasMessagesChanged();
    }
}

QString ChatPageModel::sessionId() const { return m_chat.activeSessionId.get().value_or(QString()); }

QString ChatPageModel::title() const
{
    return resolveSessionTitle(m_chat.activeSessionId.get(), m_sessions.items.items());
}

// m_state is a QPointer and turns null by itself when the session state is destroyed, so these
// three getters test it and then answer false.
bool ChatPageModel::streaming() const { return m_state && m_state->isStreaming(); }
bool ChatPageModel::loadingOlder() const { return m_state && m_state->isLoadingOlder(); }
bool ChatPageModel::hasMessages() const { return m_state && !m_state->messages().isEmpty(); }

QVariantList ChatPageModel::todos() const
{
    QVariantList list;
    if (m_state) {
        for (const QVariantMap& todo : m_state->todos())
            list.append(todo);
    }
    return list;
}

// A missing agentId becomes an empty string, so the map has all four keys whenever a request is
// pending. respondPermission relies on this and takes an empty map to mean that none is.
QVariantMap ChatPageModel::permissionRequest() const
{
    if (!m_state || !m_state->activePermissionRequest())
        return {};
    const PermissionRequest& r = *m_state->activePermissionRequest();
    return { { u"requestId"_s, r.requestId }, { u"toolName"_s, r.toolName }, { u"input"_s, r.input },
        { u"agentId"_s, r.agentId.value_or(QString()) } };
}

QVariantMap ChatPageModel::questionRequest() const
{
    if (!m_state || !m_state->activeQuestionRequest())
        return {};
    const QuestionRequest& r = *m_state->activeQuestionRequest();
    QVariantList questions;
    for (const QVariantMap& q : r.questions)
        questions.append(q);
    return { { u"requestId"_s, r.requestId }, { u"questions"_s, questions } };
}

QString ChatPageModel::editingMessageId() const { return m_chat.editingMessageId.get().value_or(QString()); }

// The three banner getters each work the banner out afresh from the same two inputs, so kind, text
// and retry agree without a stored copy.
QString ChatPageModel::bannerKind() const
{
    switch (connectivityBanner(m_chat.connectionState.get(), m_chat.transport().lastError()).kind) {
    case ConnectivityBanner::Kind::Progress:
        return u"progress"_s;
    case ConnectivityBanner::Kind::Error:
        return u"error"_s;
    case ConnectivityBanner::Kind::None:
        break;
    }
    return u"none"_s;
}

QString ChatPageModel::bannerText() const
{
    return connectivityBanner(m_chat.connectionState.get(), m_chat.transport().lastError()).text;
}

bool ChatPageModel::bannerRetry() const
{
    return connectivityBanner(m_chat.connectionState.get(), m_chat.transport().lastError()).retry;
}

void ChatPageModel::open(const QString& sessionId)
{
    // Set before the coroutine starts: openAsync can emit opened before it returns, and a handler
    // that then reads draft() needs this id for the key.
    m_openedId = sessionId;
    openAsync(sessionId);
}

// Opened with "", the key stays "" until the first message is listed, then becomes the active
// session's id. Opened with "s1", the key is "s1" even while its messages are still loading.
QString ChatPageModel::draftKey() const
{
    return hasMessages() ? sessionId() : m_openedId;
}

// Drafts are filed by server, account and conversation. With an empty account there is nothing to
// file them under, so this reads nothing and saveDraft stores nothing.
QString ChatPageModel::draft() const
{
    if (!m_drafts || !m_draftScope)
        return {};
    const QString account = m_draftScope->account();
    if (account.isEmpty())
        return {};
    return m_drafts->draft(m_draftScope->server(), account, draftKey());
}

void ChatPageModel::saveDraft(const QString& text)
{
    if (!m_drafts || !m_draftScope)
        return;
    const QString account = m_draftScope->account();
    if (account.isEmpty())
        return;
    m_drafts->setDraft(m_draftScope->server(), account, draftKey(), text);
}

// The id is taken by value because the coroutine can outlive the caller's string. The model may be
// destroyed during the wait, so self is tested before the object is used again.
QCoro::Task<void> ChatPageModel::openAsync(QString sessionId)
{
    QPointer<ChatPageModel> self(this);
    if (sessionId.isEmpty()) {
        try {
            m_chat.startNewSession();
        } catch (const TransportNotConnected&) {
            // The conversation exists locally; the banner says why nothing is sent yet.
        }
        // Nothing is awaited on this path, so the signal goes out before open() returns, with or
        // without a connection.
        Q_EMIT opened();
        co_return;
    }
    try {
        co_await m_chat.resumeSession(sessionId);
    } catch (const std::exception& e) {
        // A failed resume is only logged; opened still follows, so a page waiting for it is not
        // left hanging.
        log().warn(u"chat.resume_failed"_s, { { u"error"_s, QString::fromUtf8(e.what()) } });
    }
    if (self)
        Q_EMIT self->opened();
}

void ChatPageModel::loadOlder()
{
    // A call while a page is already loading does nothing, which keeps repeated scrolling from
    // asking twice, and neither does a call without an older cursor.
    if (!m_state || m_state->isLoadingOlder() || !m_state->olderCursor)
        return;
    // The controller is a parameter and not a capture: the coroutine frame keeps its parameters,
    // while captures live in the lambda object, which is gone after this statement although the
    // request may still run. The model is not touched inside, so it may be destroyed meanwhile.
    [](ChatController& chat) -> QCoro::Task<void> {
        try {
            co_await chat.loadOlderTranscript();
        } catch (const std::exception& e) {
            log().warn(u"chat.load_older_failed"_s, { { u"error"_s, QString::fromUtf8(e.what()) } });
        }
    }(m_chat);
}

namespace {

// A null value converts to an empty map, so it ends as "no attachment", just like a map without
// data. The JPEG type is assumed only when the "mime" key is absent.
std::optional<ImageAttachment> attachmentOf(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    const QString data = map.value(u"dataBase64"_s).toString();
    if (data.isEmpty())
        return std::nullopt;
    return ImageAttachment(map.value(u"mime"_s, u"image/jpeg"_s).toString(), data);
}

} // namespace

bool ChatPageModel::sendable(const QString& text, const QVariant& attachment) const
{
    return composerHasSendableContent(text, attachmentOf(attachment).has_value());
}

void ChatPageModel::send(const QString& text, const QVariant& attachment)
{
    const QString trimmed = text.trimmed();
    const std::optional<ImageAttachment> image = attachmentOf(attachment);
    if (!composerHasSendableContent(trimmed, image.has_value()))
        return;
    // What was typed is sent: a new conversation's slot is free again.
    if (m_drafts && m_draftScope && m_openedId.isEmpty() && !hasMessages())
        m_drafts->remove(m_draftScope->server(), m_draftScope->account(), QString());
    // The new conversation's draft is removed before this call because the message enters the list
    // here; afterwards hasMessages() would be true and the condition above would no longer hold.
    try {
        m_chat.sendUserMessage(trimmed, image);
    } catch (const TransportNotConnected&) {
        // The message is in the list; the chat engine reports the lost connection there.
    }
}

int ChatPageModel::laterUserMessageCount() const
{
    const auto id = m_chat.editingMessageId.get();
    return id ? m_chat.laterUserMessageCount(*id) : 0;
}

void ChatPageModel::submitEdit(const QString& text)
{
    try {
        m_chat.submitEdit(text.trimmed());
    } catch (const TransportNotConnected&) {
    }
}

void ChatPageModel::beginEdit(const QString& messageId) { m_chat.beginEdit(messageId); }

bool ChatPageModel::beginEditLast()
{
    if (!m_state || m_state->isStreaming())
        return false;
    const MessageList& messages = m_state->messages();
    // Messages run from oldest to newest, so the search starts at the end. With user, assistant,
    // user, assistant at 0 to 3 it picks index 2.
    for (int i = messages.size() - 1; i >= 0; --i) {
        if (messages.at(i).role == MessageRole::User) {
            m_chat.beginEdit(messages.at(i).id);
            return true;
        }
    }
    return false;
}

void ChatPageModel::cancelEdit() { m_chat.cancelEdit(); }
void ChatPageModel::cancel() { m_chat.cancel(); }

QString ChatPageModel::messageText(const QString& messageId) const
{
    return m_chat.messageTextById(messageId).value_or(QString());
}

QString ChatPageModel::latestAnswerText() const
{
    if (!m_state)
        return {};
    const MessageList& messages = m_state->messages();
    for (int i = messages.size() - 1; i >= 0; --i) {
        // Stops at the newest user message, so an older answer is not returned for a question
        // still unanswered: user, assistant, user gives "". Other roles are skipped.
        if (messages.at(i).role == MessageRole::User)
            break;
        if (messages.at(i).role == MessageRole::Assistant)
            return messages.at(i).text;
    }
    return {};
}

bool ChatPageModel::respondPermission(const QString& decision, const QVariant& persistAs)
{
    const QVariantMap request = permissionRequest();
    // With no request pending there is nothing left to send, so the answer is true and the dialog
    // can close.
    if (request.isEmpty())
        return true;
    std::optional<QString> persist;
    // Null, undefined and empty text all leave persist unset, so the controller receives either no
    // value or a non-empty one.
    if (!persistAs.isNull() && persistAs.isValid() && !persistAs.toString().isEmpty())
        persist = persistAs.toString();
    try {
        m_chat.respondPermission(request.value(u"requestId"_s).toString(), decision, persist);
    } catch (const TransportNotConnected&) {
        return false;
    }
    return true;
}

bool ChatPageModel::respondQuestion(const QVariantMap& answers)
{
    const QVariantMap request = questionRequest();
    if (request.isEmpty())
        return true;
    // Values are turned into strings for the controller. An empty map is still sent, since that is
    // how a question is skipped.
    QMap<QString, QString> map;
    for (auto it = answers.begin(); it != answers.end(); ++it)
        map.insert(it.key(), it.value().toString());
    try {
        m_chat.respondQuestion(request.value(u"requestId"_s).toString(), map);
    } catch (const TransportNotConnected&) {
        return false;
    }
    return true;
}

void ChatPageModel::retry() { retryAsync(); }

// After the wait only the logger is used and no member, so the model may be destroyed while the
// reconnect runs.
QCoro::Task<void> ChatPageModel::retryAsync()
{
    try {
        co_await m_chat.reconnectFromTerminal();
    } catch (const std::exception& e) {
        log().warn(u"chat.retry_failed"_s, { { u"error"_s, QString::fromUtf8(e.what()) } });
    }
}

} // namespace orvane
