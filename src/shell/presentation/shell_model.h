#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvane {

class AuthController;
class ShellController;

/// The shell controller as the shell's views see it. Destinations are named "conversations",
/// "account" and "wechat".
class ShellModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString destination READ destination NOTIFY destinationChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY sidebarVisibleChanged)
    Q_PROPERTY(QStringList destinations READ destinations CONSTANT)
    /// Administrators see the administration entry.
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY isAdminChanged)
public:
    ShellModel(ShellController& shell, AuthController& auth, QObject* parent = nullptr);
    static ShellModel* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    [[nodiscard]] QString destination() const;
    [[nodiscard]] bool sidebarVisible() const;
    [[nodiscard]] QStringList destinations() const;
    [[nodiscard]] bool isAdmin() const;

    Q_INVOKABLE void select(const QString& destination);
    Q_INVOKABLE void toggleSidebar();
    Q_INVOKABLE void hideSidebar();
    /// Hides the sidebar and signs out; the auth gate then shows the sign-in page.
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void destinationChanged();
    void sidebarVisibleChanged();
    void isAdminChanged();

private:
    ShellController& m_shell;
    AuthController& m_auth;
};

} // namespace orvane
