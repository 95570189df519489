import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Account
import Orvane.Admin

// Sets a new password for an account; its sessions stay signed in.
AdminDialog {
    id: dialog
    objectName: "admin-reset-dialog"

    property var identity: ({ id: "", email: "" })

    title: qsTr("Reset password for %1").arg(identity.email)
    fieldWidth: 360
    confirmLabel: qsTr("Reset")
    run: function() { return Admin.resetPassword(dialog.identity.id, passwordField.text) }
    onClosed: passwordField.clear()

    OrvaneText {
        width: parent.width
        text: qsTr("Set a new password. The user will need this to sign in next time. Their existing sessions stay active until they sign out.")
        textStyle: "bodySmall"
        color: OrvaneTheme.tokens.textSecondary
        wrapMode: Text.Wrap
    }
    Column {
        width: parent.width
        spacing: 4
        PasswordField {
            id: passwordField
            width: parent.width
            fieldKey: "admin-reset-password"
            toggleKey: "admin-reset-password-toggle"
            label: qsTr("New password")
            Accessible.name: qsTr("New password")
            onAccepted: dialog.confirm()
        }
        OrvaneText {
            text: qsTr("Any password is fine")
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.textSecondary
        }
    }
}
