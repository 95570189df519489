import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Auth

OrvaneGlassPanel {
    id: card
    objectName: "signUpCard"
    padding: 18
    radius: 24

    signal close()

    property bool submitting: false
    property string localError: ""

    function submit() {
        if (submitting)
            return
        const account = accountField.text.trim()
        if (account.length === 0) {
            localError = qsTr("Enter an account name")
            return
        }
        if (passwordField.text !== confirmField.text) {
            localError = qsTr("Passwords don't match")
            return
        }
        localError = ""
        submitting = true
        AuthModel.signup(nameField.text.trim(), account, passwordField.text)
    }

    Connections {
        target: AuthModel
        function onSignupFinished(ok) {
            if (!card.submitting)
                return
            card.submitting = false
            if (ok)
                card.close()
        }
    }

    Column {
        width: parent.width
        spacing: 0

        OrvaneText {
            width: parent.width
            text: qsTr("Create account")
            textStyle: "headlineSmall"
            font.weight: Font.DemiBold
        }
        Item { width: 1; height: 4 }
        OrvaneText {
            width: parent.width
            text: qsTr("Sign up to get started.")
            textStyle: "bodyMedium"
            color: OrvaneTheme.tokens.textSecondary
        }
        Item { width: 1; height: 16 }
        OrvaneTextField {
            id: accountField
            objectName: "signupEmail"
            width: parent.width
            label: qsTr("Account")
            onAccepted: nameField.forceActiveFocus()
        }
        Item { width: 1; height: 8 }
        OrvaneTextField {
            id: nameField
            objectName: "signupName"
            width: parent.width
            label: qsTr("Name (optional)")
            onAccepted: passwordField.forceActiveFocus()
        }
        Item { width: 1; height: 8 }
        PasswordTextField {
            id: passwordField
            fieldKey: "signupPassword"
            toggleKey: "signupPasswordVisibilityToggle"
            width: parent.width
            label: qsTr("Password")
            onAccepted: confirmField.forceActiveFocus()
        }
        Item { width: 1; height: 8 }
        PasswordTextField {
            id: confirmField
            fieldKey: "signupConfirm"
            toggleKey: "signupConfirmVisibilityToggle"
            width: parent.width
            label: qsTr("Confirm password")
            onAccepted: card.submit()
        }
        Item { width: 1; height: 12 }
        OrvaneText {
            objectName: "signupError"
            width: parent.width
            height: 20
            text: card.localError.length > 0 ? card.localError : AuthModel.authError
            textStyle: "bodySmall"
            color: OrvaneTheme.scheme.error
            elide: Text.ElideRight
            maximumLineCount: 1
            verticalAlignment: Text.AlignVCenter
        }
        Item { width: 1; height: 8 }
        LoginCtaButton {
            objectName: "signupSubmit"
            width: parent.width
            label: card.submitting ? qsTr("Creating account…") : qsTr("Sign up")
            enabled: !card.submitting
            onClicked: card.submit()
        }
        Item { width: 1; height: 12 }
        OrvaneButton {
            objectName: "signupBackToLogin"
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "text"
            text: qsTr("Have an account? Sign in")
            onClicked: card.close()
        }
    }
}
