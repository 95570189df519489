import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Auth

// The sign-in form. Holds only its fields and a busy flag; the rest is the auth controller's.
OrvaneGlassPanel {
    id: card
    objectName: "signInCard"
    padding: 18
    radius: 24

    signal openSignup()
    /// The account is pending deletion: the page offers to restore it. `restoreAction` signs
    /// in again with the restore flag.
    signal openRestore(var restoreAction)

    property bool submitting: false
    property bool rememberMe: AuthModel.hasRememberedEmail
    property var lastAttempt: null

    function submit() {
        if (submitting)
            return
        submitting = true
        lastAttempt = { email: emailField.text.trim(), password: passwordField.text, remember: rememberMe }
        AuthModel.login(lastAttempt.email, lastAttempt.password, lastAttempt.remember, false)
    }

    Connections {
        target: AuthModel
        function onLoginFinished(ok) {
            if (!card.submitting)
                return
            card.submitting = false
            if (AuthModel.pendingDeletion) {
                AuthModel.clearPendingDeletion()
                const attempt = card.lastAttempt
                card.openRestore(function() {
                    AuthModel.login(attempt.email, attempt.password, attempt.remember, true)
                })
            }
        }
    }

    Column {
        width: parent.width
        spacing: 0

        OrvaneText {
            width: parent.width
            text: qsTr("Sign in")
            textStyle: "headlineSmall"
            font.weight: Font.DemiBold
        }
        Item { width: 1; height: 4 }
        OrvaneText {
            width: parent.width
            text: qsTr("Continue to your workbench.")
            textStyle: "bodyMedium"
            color: OrvaneTheme.tokens.textSecondary
        }
        Item { width: 1; height: 16 }
        OrvaneTextField {
            id: emailField
            objectName: "loginEmail"
            width: parent.width
            label: qsTr("Account")
            text: AuthModel.rememberedEmail
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            onAccepted: passwordField.forceActiveFocus()
        }
        Item { width: 1; height: 8 }
        PasswordTextField {
            id: passwordField
            fieldKey: "loginPassword"
            toggleKey: "loginPasswordVisibilityToggle"
            width: parent.width
            label: qsTr("Password")
            onAccepted: card.submit()
        }
        Item { width: 1; height: 12 }
        PreferenceToggle {
            key: "loginRememberMeCheckbox"
            width: parent.width
            value: card.rememberMe
            label: qsTr("Remember me")
            onToggled: function(checked) { card.rememberMe = checked }
        }
        PreferenceToggle {
            key: "loginAutoLoginCheckbox"
            width: parent.width
            value: AuthModel.autoLogin
            label: qsTr("Auto-login")
            onToggled: function(checked) { AuthModel.autoLogin = checked }
        }
        Item { width: 1; height: 8 }
        OrvaneText {
            objectName: "loginError"
            width: parent.width
            height: 20
            text: AuthModel.authError
            textStyle: "bodySmall"
            color: OrvaneTheme.scheme.error
            elide: Text.ElideRight
            maximumLineCount: 1
            verticalAlignment: Text.AlignVCenter
        }
        Item { width: 1; height: 8 }
        LoginCtaButton {
            objectName: "loginSubmit"
            width: parent.width
            label: card.submitting ? qsTr("Signing in...") : qsTr("Login")
            enabled: !card.submitting
            onClicked: card.submit()
        }
        Item { width: 1; height: 12 }
        OrvaneButton {
            objectName: "loginGoToSignup"
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "text"
            text: qsTr("No account? Sign up")
            onClicked: card.openSignup()
        }
    }
}
