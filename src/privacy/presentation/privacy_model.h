#pragma once

#include "privacy/domain/consent_permission.h"

#include <QCoroTask>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace orvane {

class ConsentController;
class DevicePermissionQuestion;

/// The consent state and operations for QML, over the registry's ConsentController. It is also
/// the app's permission sheet: a question waits in `pendingPermission` until the consent gate's
/// sheet answers it with answerPermission().
class PrivacyModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// True until the stored agreement has been read.
    Q_PROPERTY(bool loading READ loading NOTIFY consentChanged)
    /// True unless the current policy version is accepted (also while loading).
    Q_PROPERTY(bool needsConsent READ needsConsent NOTIFY consentChanged)
    /// An earlier policy version was accepted: the sheet says the policies changed.
    Q_PROPERTY(bool updateMode READ updateMode NOTIFY consentChanged)
    /// Address of the hosted Privacy Policy.
    Q_PROPERTY(QString privacyPolicyUrl READ privacyPolicyUrl CONSTANT)
    /// Address of the hosted Terms of Service.
    Q_PROPERTY(QString termsUrl READ termsUrl CONSTANT)
    /// The built-in default server, named in the list of third parties.
    Q_PROPERTY(QString defaultServerUrl READ defaultServerUrl CONSTANT)
    /// "mic", "camera" or "photos" while a permission question waits for the sheet; "" otherwise.
    Q_PROPERTY(QString pendingPermission READ pendingPermission NOTIFY pendingPermissionChanged)
public:
    explicit PrivacyModel(ConsentController& controller, QObject* parent = nullptr);
    ~PrivacyModel() override;
    static PrivacyModel* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool needsConsent() const;
    [[nodiscard]] bool updateMode() const;
    [[nodiscard]] QString privacyPolicyUrl() const;
    [[nodiscard]] QString termsUrl() const;
    [[nodiscard]] QString defaultServerUrl() const;
    [[nodiscard]] QString pendingPermission() const;

    /// These three report a failure of the preference store as false (and a log line): the
    /// state shown stays as it was.
    Q_INVOKABLE bool accept();
    Q_INVOKABLE bool withdraw();
    /// "granted", "denied", or "" when the user was never asked.
    Q_INVOKABLE [[nodiscard]] QString permDecision(const QString& permission) const;
    Q_INVOKABLE bool setPermDecision(const QString& permission, bool granted);
    /// Asks before a feature uses a device capability. `callback(bool)` gets the answer: a stored
    /// decision at once, otherwise after the permission sheet. With a `context` item, a caller
    /// that is no longer shown is not asked (false, nothing stored) and not called back.
    Q_INVOKABLE void ensurePermissionConsent(const QString& permission, const QJSValue& callback,
        QObject* context = nullptr);
    /// The permission sheet's answer to `pendingPermission`: true only for "Allow".
    Q_INVOKABLE void answerPermission(bool allowed);
    /// The address for "privacy" or "terms".
    Q_INVOKABLE [[nodiscard]] QString policyUrl(const QString& target) const;
    /// Opens an http, https or mailto address in the system's browser or mail client; any
    /// other address, or one that does not parse, is ignored (false).
    Q_INVOKABLE bool openExternally(const QString& address) const;
    /// Whether a navigation of the policy page at `pageAddress` to `target` stays inside the
    /// app: only addresses on the page's own origin (scheme, host and port) do.
    Q_INVOKABLE [[nodiscard]] bool staysOnPolicyPage(const QString& pageAddress, const QUrl& target) const;

Q_SIGNALS:
    void consentChanged();
    void pendingPermissionChanged();

private:
    QCoro::Task<bool> askSheet(ConsentPermission permission);
    QCoro::Task<void> runEnsure(ConsentPermission permission, QJSValue callback, QPointer<QObject> context,
        bool hasContext);

    ConsentController& m_controller;
    QList<std::shared_ptr<DevicePermissionQuestion>> m_requests;
};

} // namespace orvane
