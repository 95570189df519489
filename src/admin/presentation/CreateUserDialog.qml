import QtQuick
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Account
import Orvane.Admin

// A new account of the tenant: e-mail, optional display name, initial password and role.
AdminDialog {
    id: dialog
    objectName: "admin-create-dialog"
    title: qsTr("Create user")
    fieldWidth: 380
    confirmLabel: qsTr("Create")
    // Kept apart from the drop-down: a new language builds its entries anew, which would drop
    // the choice back to the first one.
    property string chosenRole: "user"
    run: function() {
        return Admin.create(nameField.text, accountField.text, passwordField.text, chosenRole || "user")
    }
    // The fields are emptied when the dialog goes: a password never stays behind.
    onClosed: {
        accountField.clear()
        nameField.clear()
        passwordField.clear()
        chosenRole = "user"
        roleBox.currentIndex = 0
    }

    OrvaneTextField {
        id: accountField
        objectName: "admin-create-account"
        width: parent.width
        label: qsTr("Account")
        Accessible.name: qsTr("Account")
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhEmailCharactersOnly
    }
    OrvaneTextField {
        id: nameField
        objectName: "admin-create-name"
        width: parent.width
        label: qsTr("Display name (optional)")
        Accessible.name: qsTr("Display name (optional)")
    }
    Column {
        width: parent.width
        spacing: 4
        PasswordField {
            id: passwordField
            width: parent.width
            fieldKey: "admin-create-password"
            toggleKey: "admin-create-password-toggle"
            label: qsTr("Initial password")
            Accessible.name: qsTr("Initial password")
            onAccepted: dialog.confirm()
        }
        OrvaneText {
            text: qsTr("Any password is fine")
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.textSecondary
        }
    }
    Row {
        spacing: 12
        OrvaneText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Role:")
            textStyle: "bodyMedium"
        }
        OrvaneComboBox {
            id: roleBox
            objectName: "admin-create-role"
            anchors.verticalCenter: parent.verticalCenter
            textRole: "label"
            valueRole: "value"
            model: [
                { value: "user", label: qsTr("user") },
                { value: "tenant_admin", label: "tenant_admin" }
            ]
            Accessible.name: qsTr("Role: %1").arg(displayText)
            onActivated: dialog.chosenRole = currentValue
            onModelChanged: Qt.callLater(function() { roleBox.currentIndex = Math.max(0, roleBox.indexOfValue(dialog.chosenRole)) })
        }
    }
}
