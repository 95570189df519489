#pragma once

#include "onboarding/domain/workspace.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace orvane {

class PreferenceStore;

/// The saved workspaces and the active one, in the preference store: "orvane.workspaces" (a
/// list of JSON texts, one per workspace, in order) and "orvane.active_workspace_id".
/// Failures of the preference store and unreadable entries propagate to the caller.
class WorkspaceStore {
public:
    static inline const QString workspacesKey = QStringLiteral("orvane.workspaces");
    static inline const QString activeIdKey = QStringLiteral("orvane.active_workspace_id");

    explicit WorkspaceStore(PreferenceStore& preferences);
    [[nodiscard]] static std::shared_ptr<WorkspaceStore> open(PreferenceStore& preferences);

    /// In stored order; throws WorkspaceFormatException for an entry that cannot be read.
    [[nodiscard]] QList<Workspace> list() const;
    void add(const Workspace& workspace);
    /// Replaces the workspace with the same id where it stands, or appends it.
    void replace(const Workspace& workspace);
    /// The first workspace of that server with no tenant.
    [[nodiscard]] std::optional<Workspace> findByServerAndTenant(const QString& serverUrl) const;
    [[nodiscard]] std::optional<QString> getActiveId() const;
    void setActive(const QString& id);

private:
    void write(const QList<Workspace>& workspaces);

    PreferenceStore& m_preferences;
};

/// Start-up: when no workspace is active, saves one for the locked server (display name
/// "pellow", added and used now, local time) and makes it active. An active id is left alone,
/// even one that names no saved workspace. True when a workspace was created.
bool ensureLockedWorkspace(WorkspaceStore& store, const QString& lockedServerUrl);

} // namespace orvane
