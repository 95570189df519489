/*
 * Exposes the auth controller to QML as flat properties, signals and calls. The model holds no
 * auth data of its own: getters read the controller's observables at the moment of the call, and
 * the constructor forwards their change signals so that bindings read again. Sign-in and sign-up
 * run as coroutines outside the class and report back through a finished signal, while the
 * resulting state arrives separately through the observables.
 */
#include "auth_model.h"

#include "auth/application/auth_controller.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

// A free function with by-value parameters, so the frame holds everything it needs after the model
// is gone. The QPointer turns null when the model is destroyed during the wait; the controller is
// a raw pointer and must outlive the call.
QCoro::Task<void> runLogin(QPointer<AuthModel> model, AuthController* controller, QString email, QString password,
    bool remember, bool restore)
{
    bool ok = false;
    try {
        ok = co_await controller->login(email, password, remember, restore);
    } catch (...) {
        // An exception counts as a failed sign-in, so a screen waiting for loginFinished gets its
        // answer in this case too.
        ok = false;
    }
    if (model)
        Q_EMIT model->loginFinished(ok);
}

QCoro::Task<void> runSignup(QPointer<AuthModel> model, AuthController* controller, std::optional<QString> name,
    QString email, QString password)
{
    bool ok = false;
    try {
        ok = co_await controller->signup(name, email, password);
    } catch (...) {
        ok = false;
    }
    if (model)
        Q_EMIT model->signupFinished(ok);
}

} // namespace

AuthModel::AuthModel(AuthController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
    // Passing this as the receiver ends the connections when the model is destroyed, even if the
    // controller lives on.
    connect(&controller.state, &ObservableBase::changed, this, &AuthModel::stateChanged);
    connect(&controller.isRestoring, &ObservableBase::changed, this, &AuthModel::isRestoringChanged);
    connect(&controller.authError, &ObservableBase::changed, this, &AuthModel::authErrorChanged);
    connect(&controller.pendingDeletion, &ObservableBase::changed, this, &AuthModel::pendingDeletionChanged);
    connect(&controller.rememberedEmail, &ObservableBase::changed, this, &AuthModel::rememberedEmailChanged);
    connect(&controller.autoLogin, &ObservableBase::changed, this, &AuthModel::autoLoginChanged);
    connect(&controller.sessionNotice, &ObservableBase::changed, this, &AuthModel::sessionNoticeChanged);
}

// The constructor needs a controller, so QML cannot build the singleton itself and calls this
// factory; the controller must be in the registry before QML first uses the type. The engine owns
// the returned object.
AuthModel* AuthModel::create(QQmlEngine*, QJSEngine*)
{
    return new AuthModel(appRegistry().find<AuthController>());
}

QString AuthModel::status() const
{
    const AuthState& state = m_controller.state.get();
    if (std::holds_alternative<SignedIn>(state))
        return u"signedIn"_s;
    if (std::holds_alternative<Refreshing>(state))
        return u"refreshing"_s;
    if (std::holds_alternative<SignedOut>(state))
        return u"signedOut"_s;
    // Only AuthUnknown is left here; an alternative added to AuthState would also show as
    // "unknown" until it gets its own branch.
    return u"unknown"_s;
}

// Stays true during a refresh, when status() says "refreshing", so screens bound to it do not flip
// each time a token is renewed.
bool AuthModel::signedIn() const { return currentSession(m_controller.state.get()) != nullptr; }

bool AuthModel::isAdmin() const
{
    const auto identity = currentIdentity(m_controller.state.get());
    return identity && identity->isAdministrator();
}

QString AuthModel::email() const
{
    const auto identity = currentIdentity(m_controller.state.get());
    return identity ? identity->email : QString();
}

bool AuthModel::isRestoring() const { return m_controller.isRestoring.get(); }
QString AuthModel::authError() const { return m_controller.authError.get().value_or(QString()); }
bool AuthModel::pendingDeletion() const { return m_controller.pendingDeletion.get().has_value(); }
QString AuthModel::rememberedEmail() const { return m_controller.rememberedEmail.get().value_or(QString()); }
bool AuthModel::hasRememberedEmail() const { return !rememberedEmail().isEmpty(); }
bool AuthModel::autoLogin() const { return m_controller.autoLogin.get(); }
// Nothing is emitted here: the notification comes from the controller's observable through the
// forwarded signal.
void AuthModel::setAutoLogin(bool value) { m_controller.setAutoLogin(value); }
QString AuthModel::sessionNotice() const { return m_controller.sessionNotice.get().value_or(QString()); }

void AuthModel::login(const QString& email, const QString& password, bool remember, bool restore)
{
    // Named values only: GCC 12 destroys temporaries handed to a coroutine twice.
    QPointer<AuthModel> self(this);
    QString emailCopy = email;
    QString passwordCopy = password;
    // QCoro tasks start at once and go on when the returned task is dropped. If nothing suspends,
    // loginFinished is emitted before this method returns, so handlers must be connected
    // beforehand.
    runLogin(self, &m_controller, emailCopy, passwordCopy, remember, restore);
}

void AuthModel::clearPendingDeletion() { m_controller.pendingDeletion.set(std::nullopt); }

void AuthModel::signup(const QString& displayName, const QString& email, const QString& password)
{
    // QML passes a plain text, so an empty one stands for no name, and the request then goes out
    // without a display name.
    std::optional<QString> name;
    if (!displayName.isEmpty())
        name = displayName;
    QPointer<AuthModel> self(this);
    QString emailCopy = email;
    QString passwordCopy = password;
    runSignup(self, &m_controller, name, emailCopy, passwordCopy);
}

void AuthModel::logout() { m_controller.logout(); }

} // namespace orvane
