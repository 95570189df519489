#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvane {

class OnboardingController;

/// The onboarding state for QML and the way to connect to a server.
class OnboardingViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OnboardingModel)
    QML_SINGLETON
    /// "awaiting", "errorInvalidUrl" or "connected".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    /// The last input named no server: the screen shows its error line.
    Q_PROPERTY(bool invalidInput READ invalidInput NOTIFY stateChanged)
    /// A workspace was saved and made active: the workspace gate moves on.
    Q_PROPERTY(bool connected READ connected NOTIFY stateChanged)
    /// A plain-http server on another machine waits for the user's confirmation.
    Q_PROPERTY(bool confirmingUnencrypted READ confirmingUnencrypted NOTIFY confirmingUnencryptedChanged)
public:
    explicit OnboardingViewModel(OnboardingController& controller, QObject* parent = nullptr);
    static OnboardingViewModel* create(QQmlEngine* qml, QJSEngine* js);

    [[nodiscard]] QString state() const;
    [[nodiscard]] bool invalidInput() const;
    [[nodiscard]] bool connected() const;
    [[nodiscard]] bool confirmingUnencrypted() const;

    /// The field's text: surrounding white space removed, empty text does nothing, anything
    /// else goes to the controller. True when it connected.
    Q_INVOKABLE bool submit(const QString& text);
    /// Connects to the server of a code, URL or scanned invite link as given.
    Q_INVOKABLE bool connectToServer(const QString& input);
    /// "Connect anyway": connects to the waiting plain-http server.
    Q_INVOKABLE bool connectUnencrypted();
    /// "Cancel": forgets the waiting plain-http server.
    Q_INVOKABLE void cancelUnencrypted();

Q_SIGNALS:
    void stateChanged();
    void confirmingUnencryptedChanged();

private:
    OnboardingController& m_controller;
};

} // namespace orvane
