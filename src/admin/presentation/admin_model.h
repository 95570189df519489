#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace orvane {

class AdminController;

/// The administration page's view of AdminController. Rows are maps with `id`, `email`,
/// `title` (the display name, else the e-mail), `showEmail` (the title is not the e-mail),
/// `role`, `isAdmin`, `isSelf` (the signed-in user's own row) and `lastLoginAt` (empty when
/// never). Operations answer with `finished(request, ok)` for the number they returned.
class AdminModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Admin)
    QML_SINGLETON
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// The failure text the error bar shows; empty when none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    /// `selfId` gives the id of the signed-in user (empty when signed out).
    AdminModel(AdminController& controller, std::function<QString()> selfId, QObject* parent = nullptr);
    static AdminModel* create(QQmlEngine* qml, QJSEngine* js);

    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] int count() const;
    [[nodiscard]] bool loading() const;
    [[nodiscard]] QString error() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void clearError();
    /// Nothing is sent for an account that is empty once trimmed (returns 0). The display name
    /// is trimmed (none when empty); the password goes as typed.
    Q_INVOKABLE int create(const QString& displayName, const QString& account, const QString& password, const QString& role);
    Q_INVOKABLE int setRole(const QString& id, const QString& role);
    Q_INVOKABLE int resetPassword(const QString& id, const QString& password);
    Q_INVOKABLE int deleteIdentity(const QString& id);

Q_SIGNALS:
    void rowsChanged();
    void loadingChanged();
    void errorChanged();
    void finished(int request, bool ok);

private:
    int next() { return ++m_requests; }

    AdminController& m_controller;
    std::function<QString()> m_selfId;
    int m_requests = 0;
};

} // namespace orvane
