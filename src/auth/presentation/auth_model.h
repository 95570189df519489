/*
 * Declares the QML face of the auth controller, a singleton whose properties mirror the
 * controller's observables. Calls go down to the controller, and changes come back as notify
 * signals, so QML binds to the properties instead of using return values. One state change
 * notifies several properties at once.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvane {

// A forward declaration is enough for the reference held below and keeps the controller's header
// out of files that include this one.
class AuthController;

/// The auth controller as the sign-in screens and gates see it.
class AuthModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// "unknown", "signedIn", "refreshing" or "signedOut".
    Q_PROPERTY(QString status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)
    Q_PROPERTY(bool isRestoring READ isRestoring NOTIFY isRestoringChanged)
    Q_PROPERTY(QString authError READ authError NOTIFY authErrorChanged)
    Q_PROPERTY(bool pendingDeletion READ pendingDeletion NOTIFY pendingDeletionChanged)
    Q_PROPERTY(QString rememberedEmail READ rememberedEmail NOTIFY rememberedEmailChanged)
    Q_PROPERTY(bool hasRememberedEmail READ hasRememberedEmail NOTIFY rememberedEmailChanged)
    Q_PROPERTY(bool autoLogin READ autoLogin WRITE setAutoLogin NOTIFY autoLoginChanged)
    Q_PROPERTY(QString sessionNotice READ sessionNotice NOTIFY sessionNoticeChanged)
public:
    explicit AuthModel(AuthController& controller, QObject* parent = nullptr);
    // QML finds this factory by its name and signature, so neither can change without breaking the
    // singleton's creation.
    static AuthModel* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    [[nodiscard]] QString status() const;
    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] bool isAdmin() const;
    [[nodiscard]] QString email() const;
    [[nodiscard]] bool isRestoring() const;
    [[nodiscard]] QString authError() const;
    // Tells only whether a deletion is pending; the value the controller holds about it is not
    // exposed.
    [[nodiscard]] bool pendingDeletion() const;
    [[nodiscard]] QString rememberedEmail() const;
    [[nodiscard]] bool hasRememberedEmail() const;
    [[nodiscard]] bool autoLogin() const;
    void setAutoLogin(bool value);
    [[nodiscard]] QString sessionNotice() const;

    /// Signs in; `loginFinished(ok)` follows. `restore` also restores an account pending deletion.
    Q_INVOKABLE void login(const QString& email, const QString& password, bool remember, bool restore = false);
    // Resets the controller's own value, so other observers of it see the change too.
    Q_INVOKABLE void clearPendingDeletion();
    /// Creates the account and signs in; `signupFinished(ok)` follows.
    Q_INVOKABLE void signup(const QString& displayName, const QString& email, const QString& password);
    // Has no finished signal; QML follows the outcome through status and signedIn.
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void stateChanged();
    void isRestoringChanged();
    void authErrorChanged();
    void pendingDeletionChanged();
    void rememberedEmailChanged();
    void autoLoginChanged();
    void sessionNoticeChanged();
    // False covers both a refused attempt and an exception on the way.
    void loginFinished(bool ok);
    void signupFinished(bool ok);

private:
    // Not owned: the controller must outlive the model, since each getter reads through this
    // reference.
    AuthController& m_controller;
};

} // namespace orvane
