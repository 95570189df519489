/*
 * Lets QML show and change the tenant's accounts through AdminController. Changes of the
 * controller's observables are forwarded as notify signals, upon which QML reads the properties
 * again; the rows are built anew from the controller's list at each read. An operation that
 * changes an account draws a request number, starts the controller's task and hands it to a
 * detached coroutine, which later emits finished with that number. Loading has no number and shows
 * its result only through the properties.
 */
#include "admin_model.h"

#include "admin/application/admin_controller.h"
#include "auth/application/auth_controller.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>

namespace orvane {

namespace {

/// Runs an operation to its end and reports it; its failure is already the controller's error.
template <typename T>
QCoro::Task<void> report(QPointer<AdminModel> model, int request, QCoro::Task<T> task, std::function<bool(const T&)> ok)
{
    // The callers drop the task this coroutine returns; a QCoro task starts at once and runs on
    // without its handle. All it needs is therefore taken by value, and the model is held by a
    // QPointer because it may be destroyed during the wait. The flag stays false when the task
    // throws.
    bool succeeded = false;
    try {
        succeeded = ok(co_await std::move(task));
    } catch (...) {
    }
    // Always after the caller has the request's number, also for a failure before any wait.
    if (model) {
        QMetaObject::invokeMethod(
            model.data(), [model, request, succeeded] {
                // Checked again because the model may go away between posting this call and
                // running it.
                if (model)
                    Q_EMIT model->finished(request, succeeded);
            },
            Qt::QueuedConnection);
    }
}

QCoro::Task<void> runLoad(QCoro::Task<void> task)
{
    // The exception ends here because load() drops the task, so nobody could receive it.
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

AdminModel::AdminModel(AdminController& controller, std::function<QString()> selfId, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_selfId(std::move(selfId))
{
    // rowsChanged is the notify signal of both rows and count, so this one connection refreshes
    // the two together.
    connect(&controller.identities, &ObservableBase::changed, this, &AdminModel::rowsChanged);
    connect(&controller.loading, &ObservableBase::changed, this, &AdminModel::loadingChanged);
    connect(&controller.error, &ObservableBase::changed, this, &AdminModel::errorChanged);
}

AdminModel* AdminModel::create(QQmlEngine*, QJSEngine*)
{
    ServiceRegistry& registry = appRegistry();
    AuthController* auth = &registry.find<AuthController>();
    // No parent is given: the QML engine takes ownership of a singleton its create function
    // returns. The lambda keeps a plain pointer to the AuthController, which must therefore
    // outlive the model.
    auto* model = new AdminModel(registry.find<AdminController>(), [auth] {
        // Signed in, or refreshing the token of that session.
        const auto identity = currentIdentity(auth->state.get());
        return identity ? identity->id : QString();
    });
    // isSelf depends on the session and not on the account list, so a change of the signed-in user
    // must make QML read the rows again. The constructor does not connect this, since it knows
    // only the selfId function.
    connect(&auth->state, &ObservableBase::changed, model, &AdminModel::rowsChanged);
    return model;
}

QVariantList AdminModel::rows() const
{
    // Asked once per call, so all rows are compared with the same id. An unset function counts as
    // signed out.
    const QString self = m_selfId ? m_selfId() : QString();
    QVariantList rows;
    for (const AdminIdentity& identity : m_controller.identities.items()) {
        const QString name = identity.displayName.value_or(QString());
        QVariantMap row;
        row.insert(QStringLiteral("id"), identity.id);
        row.insert(QStringLiteral("email"), identity.email);
        row.insert(QStringLiteral("title"), name.isEmpty() ? identity.email : name);
        // With the name "Ann" and the e-mail "a@x" the title is "Ann" and the e-mail is shown as
        // well. With no name, or the name "a@x", the title already is the e-mail and it is not
        // shown twice.
        row.insert(QStringLiteral("showEmail"), !name.isEmpty() && name != identity.email);
        row.insert(QStringLiteral("role"), identity.role);
        row.insert(QStringLiteral("isAdmin"), identity.isAdmin());
        // Without the test for an empty id, a signed-out user would match a record whose id is
        // empty text.
        row.insert(QStringLiteral("isSelf"), !self.isEmpty() && identity.id == self);
        row.insert(QStringLiteral("lastLoginAt"), identity.lastLoginAt.value_or(QString()));
        rows.append(row);
    }
    return rows;
}

int AdminModel::count() const { return int(m_controller.identities.size()); }
bool AdminModel::loading() const { return m_controller.loading.get(); }
QString AdminModel::error() const { return m_controller.error.get().value_or(QString()); }

void AdminModel::load()
{
    QCoro::Task<void> task = m_controller.load();
    runLoad(std::move(task));
}
void AdminModel::clearError() { m_controller.clearError(); }

int AdminModel::create(const QString& displayName, const QString& account, const QString& password, const QString& role)
{
    const QString email = account.trimmed();
    if (email.isEmpty())
        return 0;
    const QString name = displayName.trimmed();
    std::optional<QString> shownName;
    if (!name.isEmpty())
        shownName = name;
    // Drawn only once the account is known not to be empty. Numbers start at 1, so the 0 returned
    // above cannot be mistaken for a request.
    const int request = next();
    std::function<bool(const std::optional<AdminIdentity>&)> ok = [](const std::optional<AdminIdentity>& created) {
        return created.has_value();
    };
    // Named values only: GCC 12 destroys a temporary of a coroutine's argument list twice.
    const QString chosenRole = role.isEmpty() ? QStringLiteral("user") : role;
    QPointer<AdminModel> self(this);
    QCoro::Task<std::optional<AdminIdentity>> task = m_controller.create(shownName, email, password, chosenRole);
    report<std::optional<AdminIdentity>>(self, request, std::move(task), std::move(ok));
    return request;
}

// The three operations from here on share one path: draw the number, start the controller's task,
// let report announce the bool it yields. Unlike create they trim nothing and turn nothing away
// with 0.
int AdminModel::setRole(const QString& id, const QString& role)
{
    const int request = next();
    std::function<bool(const bool&)> ok = [](const bool& done) { return done; };
    QPointer<AdminModel> self(this);
    QCoro::Task<bool> task = m_controller.setRole(id, role);
    report<bool>(self, request, std::move(task), std::move(ok));
    return request;
}

int AdminModel::resetPassword(const QString& id, const QString& password)
{
    const int request = next();
    std::function<bool(const bool&)> ok = [](const bool& done) { return done; };
    QPointer<AdminModel> self(this);
    QCoro::Task<bool> task = m_controller.resetPassword(id, password);
    report<bool>(self, request, std::move(task), std::move(ok));
    return request;
}

int AdminModel::deleteIdentity(const QString& id)
{
    const int request = next();
    std::function<bool(const bool&)> ok = [](const bool& done) { return done; };
    QPointer<AdminModel> self(this);
    QCoro::Task<bool> task = m_controller.deleteIdentity(id);
    report<bool>(self, request, std::move(task), std::move(ok));
    return request;
}

} // namespace orvane
