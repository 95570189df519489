#pragma once

#include <QRegularExpression>
#include <QString>

namespace kernel {

// Client-made ids (conversation and message ids, normally UUIDs): short and plain, so that they
// are safe in paths, logs and queries alike.
[[nodiscard]] inline bool validId(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,100}$"));
    return pattern.match(id).hasMatch();
}

// Conversations with this prefix are made by the kernel alone, for the WeChat channel; clients
// cannot open one, so nobody can take another member's channel conversation first.
inline const QString kWechatConversationPrefix = QStringLiteral("wechat-");

[[nodiscard]] inline bool reservedConversationId(const QString& id) {
    return id.startsWith(kWechatConversationPrefix);
}

} // namespace kernel
