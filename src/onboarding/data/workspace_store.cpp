/*
 * Keeps the workspaces as a list of compact JSON texts under one preference key and the active id
 * under another. Nothing is cached here: each change to the list reads all of it, edits the copy
 * and writes it back whole, so such changes must not overlap.
 */
#include "onboarding/data/workspace_store.h"

#include "onboarding/domain/server_catalog.h"
#include "platform/preference_store.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>
#include <QUuid>

namespace orvane {

WorkspaceStore::WorkspaceStore(PreferenceStore& preferences)
    : m_preferences(preferences)
{
}

std::shared_ptr<WorkspaceStore> WorkspaceStore::open(PreferenceStore& preferences)
{
    return std::make_shared<WorkspaceStore>(preferences);
}

QList<Workspace> WorkspaceStore::list() const
{
    const QVariant stored = m_preferences.value(workspacesKey);
    QList<Workspace> workspaces;
    if (!stored.isValid())
        return workspaces;
    for (const QString& text : stored.toStringList()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        // One bad entry fails the whole read. add() and replace() read before they write, so the
        // exception leaves the stored list as it was.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw WorkspaceFormatException("stored workspace that is not a JSON object");
        workspaces.append(Workspace::fromJson(document.object()));
    }
    return workspaces;
}

void WorkspaceStore::write(const QList<Workspace>& workspaces)
{
    QStringList texts;
    for (const auto& workspace : workspaces)
        texts.append(QString::fromUtf8(QJsonDocument(workspace.toJson()).toJson(QJsonDocument::Compact)));
    m_preferences.setValue(workspacesKey, texts);
}

// Does not look for an entry with the same id; replace() is the one to use where there may be one.
void WorkspaceStore::add(const Workspace& workspace)
{
    QList<Workspace> workspaces = list();
    workspaces.append(workspace);
    write(workspaces);
}

void WorkspaceStore::replace(const Workspace& workspace)
{
    QList<Workspace> workspaces = list();
    for (auto& stored : workspaces) {
        // A match is overwritten in place and keeps its position in the list.
        if (stored.id == workspace.id) {
            stored = workspace;
            write(workspaces);
            return;
        }
    }
    workspaces.append(workspace);
    write(workspaces);
}

std::optional<Workspace> WorkspaceStore::findByServerAndTenant(const QString& serverUrl) const
{
    for (const auto& workspace : list()) {
        // The URL has to match character for character, and workspaces with a tenant are passed
        // over.
        if (workspace.serverUrl == serverUrl && workspace.tenantId.isEmpty())
            return workspace;
    }
    return std::nullopt;
}

std::optional<QString> WorkspaceStore::getActiveId() const
{
    const QVariant stored = m_preferences.value(activeIdKey);
    // An empty id names no workspace; it counts as none.
    if (!stored.isValid() || stored.toString().isEmpty())
        return std::nullopt;
    return stored.toString();
}

void WorkspaceStore::setActive(const QString& id)
{
    m_preferences.setValue(activeIdKey, id);
}

// Only the active id is checked, not whether the list holds a workspace with that id. Returns true
// when a workspace was created.
bool ensureLockedWorkspace(WorkspaceStore& store, const QString& lockedServerUrl)
{
    if (store.getActiveId())
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    const Workspace workspace { QUuid::createUuid().toString(QUuid::WithoutBraces), lockedServerUrl, QString(),
        ServerCatalog::lockedCode, now, now };
    // Stored before it is made active, so the active id does not name a workspace the list lacks.
    store.add(workspace);
    store.setActive(workspace.id);
    return true;
}

} // namespace orvane
