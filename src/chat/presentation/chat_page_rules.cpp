/*
 * Decides what the chat page shows and allows, as functions of their arguments that keep no state.
 * The page model calls them each time a property is read, so title and banner follow the current
 * session list, transport state and language.
 */
#include "chat/presentation/chat_page_rules.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ChatPage", text); }

} // namespace

QString resolveSessionTitle(
    const std::optional<QString>& activeSessionId, const QList<SessionSummary>& summaries)
{
    if (!activeSessionId)
        return tr("New conversation");
    const auto it = std::find_if(summaries.begin(), summaries.end(),
        [&](const SessionSummary& s) { return s.sessionId == *activeSessionId; });
    // An active session that is not in the list, such as one the list has not caught up with, gets
    // the app's name.
    if (it == summaries.end())
        return u"Orvane"_s;
    if (it->channel && *it->channel == u"wechat"_s)
        return tr("WeChat Channel");
    const QString title = it->title.value_or(QString()).trimmed();
    if (!title.isEmpty())
        return title;
    const QString prompt = it->firstPrompt.value_or(QString()).trimmed();
    // A prompt of exactly 40 characters stays whole; one of 41 becomes its first 40 and an
    // ellipsis.
    if (!prompt.isEmpty())
        return prompt.size() > 40 ? prompt.left(40) + u'…' : prompt;
    return u"Orvane"_s;
}

bool composerHasSendableContent(const QString& text, bool hasImage)
{
    return hasImage || !text.trimmed().isEmpty();
}

ConnectivityBanner connectivityBanner(LiveState state, const std::optional<QString>& lastError)
{
    using Kind = ConnectivityBanner::Kind;
    switch (state) {
    case LiveState::Connecting:
    case LiveState::Closed:
        return { Kind::Progress, tr("Reconnecting…"), false };
    case LiveState::RefreshingAuth:
        return { Kind::Progress, tr("Refreshing session…"), false };
    case LiveState::Error: {
        const QString error = lastError.value_or(QString());
        // Matched by prefix, so text after the code does not matter, while "no_token" has to match
        // exactly. A rejected sign-in offers no retry; the other two errors do.
        if (error.startsWith(u"auth_rejected"_s))
            return { Kind::Error, tr("Session expired. Please sign in again."), false };
        if (error == u"no_token"_s)
            return { Kind::Error, tr("Connection lost. Tap retry."), true };
        return { Kind::Error, tr("Can't reach the server. Tap retry."), true };
    }
    case LiveState::Idle:
    case LiveState::Authed:
        break;
    }
    return {};
}

} // namespace orvane
