#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace orvane {

/// A stored workspace could not be read back (bad JSON, a missing key, a date that does not parse).
class WorkspaceFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One backend server the user works with.
struct Workspace {
    QString id;
    /// Canonical server URL.
    QString serverUrl;
    /// Always empty here: one workspace per server.
    QString tenantId;
    /// The server's catalog code, or its host.
    QString displayName;
    QDateTime addedAt;
    QDateTime lastUsedAt;

    /// The persisted form: "id", "serverUrl", "tenantId", "displayName", "addedAt", "lastUsedAt".
    [[nodiscard]] QJsonObject toJson() const;
    /// Throws WorkspaceFormatException when a key is missing, not a string, or a date does not parse.
    [[nodiscard]] static Workspace fromJson(const QJsonObject& json);
    /// "Workspace(id: …, serverUrl: …, tenantId: …)".
    [[nodiscard]] QString toString() const;

    /// Workspaces are the same when id, server and tenant are.
    bool operator==(const Workspace& other) const
    {
        return id == other.id && serverUrl == other.serverUrl && tenantId == other.tenantId;
    }
};

/// ISO-8601 with milliseconds; UTC values end in "Z", local ones carry no offset, others carry theirs.
[[nodiscard]] QString formatWorkspaceTime(const QDateTime& time);
/// Reads ISO-8601 text (fraction of any length, "Z", an offset, or none for local time).
[[nodiscard]] std::optional<QDateTime> parseWorkspaceTime(const QString& text);

} // namespace orvane
