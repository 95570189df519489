#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

/// One row of the conversation list. Immutable by convention: changes make a new record.
struct SessionSummary {
    QString sessionId;
    std::optional<QString> title;
    std::optional<QString> firstPrompt;
    /// ISO-8601 text as the server sent it; rows are ordered by comparing these texts.
    QString lastSeenAt;
    QString createdAt;
    int messageCount = 0;
    /// "wechat" marks the conversation of the WeChat channel.
    std::optional<QString> channel;
    bool pinned = false;

    /// Throws ContractException when a required member is missing or a member has the wrong type.
    [[nodiscard]] static SessionSummary fromJson(const QJsonObject& json);
    /// The record with the server's keys; absent optional members are written as null.
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] SessionSummary withPinned(bool value) const;
    [[nodiscard]] SessionSummary withTitle(const QString& value) const;

    bool operator==(const SessionSummary&) const = default;
};

/// One conversation as fetched on its own. The server may add "model" and "systemPrompt"; they
/// are checked for their type and otherwise not kept.
struct SessionDetail {
    SessionSummary summary;

    [[nodiscard]] static SessionDetail fromJson(const QJsonObject& json);
    [[nodiscard]] SessionSummary toSummary() const { return summary; }
    bool operator==(const SessionDetail&) const = default;
};

/// One page of the conversation list.
struct SessionListPage {
    QList<SessionSummary> items;
    /// None when there is no further page.
    std::optional<QString> nextCursor;

    /// "items" absent means empty; elements that are not objects are skipped.
    [[nodiscard]] static SessionListPage fromJson(const QJsonObject& json);
};

} // namespace orvane
