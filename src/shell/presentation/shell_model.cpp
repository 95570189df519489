/*
 * Presents the shell and sign-in state to QML without keeping a copy. Getters read the
 * controllers' observables on each call, the constructor forwards their change signals, and
 * actions go straight to the controllers. Both controllers must be registered before create() runs
 * and must outlive the model, which holds references to them.
 */
#include "shell_model.h"

#include "auth/application/auth_controller.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "shell/application/shell_controller.h"

using namespace Qt::StringLiterals;

namespace orvane {

ShellModel::ShellModel(ShellController& shell, AuthController& auth, QObject* parent)
    : QObject(parent)
    , m_shell(shell)
    , m_auth(auth)
{
    connect(&shell.destination, &ObservableBase::changed, this, &ShellModel::destinationChanged);
    connect(&shell.sidebarVisible, &ObservableBase::changed, this, &ShellModel::sidebarVisibleChanged);
    // Administrator status is derived from the whole sign-in state, so this signal can fire while
    // isAdmin stays the same.
    connect(&auth.state, &ObservableBase::changed, this, &ShellModel::isAdminChanged);
}

ShellModel* ShellModel::create(QQmlEngine*, QJSEngine*)
{
    ServiceRegistry& registry = appRegistry();
    return new ShellModel(registry.find<ShellController>(), registry.find<AuthController>());
}

QString ShellModel::destination() const { return shellDestinationName(m_shell.destination.get()); }
bool ShellModel::sidebarVisible() const { return m_shell.sidebarVisible.get(); }

QStringList ShellModel::destinations() const
{
    // Listed by hand: a new destination must be added here and in select().
    return { shellDestinationName(ShellDestination::Conversations), shellDestinationName(ShellDestination::Account),
        shellDestinationName(ShellDestination::Wechat) };
}

bool ShellModel::isAdmin() const
{
    const auto identity = currentIdentity(m_auth.state.get());
    return identity && identity->isAdministrator();
}

void ShellModel::select(const QString& destination)
{
    // A name that matches no destination leaves the current one in place.
    for (ShellDestination value : { ShellDestination::Conversations, ShellDestination::Account, ShellDestination::Wechat }) {
        if (shellDestinationName(value) == destination)
            m_shell.select(value);
    }
}

void ShellModel::toggleSidebar() { m_shell.toggleSidebar(); }
void ShellModel::hideSidebar() { m_shell.hideSidebar(); }

void ShellModel::logout()
{
    // The shell controller outlives the sign-out, so a sidebar left out would still be out at the
    // next sign-in.
    m_shell.hideSidebar();
    m_auth.logout();
}

} // namespace orvane
