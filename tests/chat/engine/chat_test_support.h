#pragma once

#include "chat/application/chat_engine_hooks.h"
#include "chat/domain/session_state.h"

#include <QString>

#include <memory>

namespace orvane::test {

/// Message ids "id1", "id2", … in order of creation, so tests can name them.
inline UuidSource countingUuids()
{
    auto next = std::make_shared<int>(0);
    return [next] { return QStringLiteral("id%1").arg(++*next); };
}

/// "role:text" of every message, oldest first: a compact picture of a conversation.
inline QStringList outline(const SessionState& state)
{
    QStringList lines;
    for (const ChatMessagePtr& m : state.messages().items())
        lines.append(messageRoleName(m->role) + u':' + m->text);
    return lines;
}

} // namespace orvane::test
