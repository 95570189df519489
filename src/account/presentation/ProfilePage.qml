import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Account

// The profile: account, role and tenant as the server has them, and the display name to edit.
AccountPageFrame {
    id: page
    objectName: "profilePage"
    title: qsTr("Profile")
    spacing: 16

    readonly property bool showSpinner: Profile.loading && !Profile.hasProfile
    readonly property bool showForm: Profile.hasProfile

    Component.onCompleted: Qt.callLater(function() { Profile.load() })

    Connections {
        target: Profile
        function onLoaded() { nameField.text = Profile.displayName }
        function onSaved(ok) {
            if (!ok)
                return
            const window = page.Window.window
            if (window && window.showNotice)
                window.showNotice(qsTr("Profile updated"))
        }
    }

    fill: [
        OrvaneBusyIndicator {
            anchors.centerIn: parent
            visible: page.showSpinner
            running: visible
            Accessible.role: Accessible.Indicator
            Accessible.name: qsTr("Loading")
        },
        OrvaneText {
            objectName: "profile-error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            visible: !page.showSpinner && !page.showForm
            text: Profile.error.length > 0 ? Profile.error : qsTr("No identity")
            color: OrvaneTheme.tokens.danger
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    ]

    Column {
        width: parent.width
        visible: page.showForm
        spacing: 16

        LabelledField {
            width: parent.width
            label: qsTr("Account")
            value: Profile.email
        }
        LabelledField {
            objectName: "profile-role"
            width: parent.width
            label: qsTr("Role")
            value: Profile.role
        }
        LabelledField {
            width: parent.width
            visible: Profile.tenantSlug.length > 0
            label: qsTr("Tenant")
            value: Profile.tenantSlug
        }
        Column {
            width: parent.width
            spacing: 6
            OrvaneText {
                text: qsTr("Display name")
                textStyle: "labelLarge"
                color: OrvaneTheme.tokens.textSecondary
            }
            OrvaneTextField {
                id: nameField
                objectName: "profile-display-name"
                width: parent.width
                Accessible.name: qsTr("Display name")
                onAccepted: saveButton.clicked()
            }
        }
        ErrorDisplayBox {
            objectName: "profile-save-error"
            width: parent.width
            boxHeight: 24
            text: Profile.error
        }
        LoadingFilledButton {
            id: saveButton
            objectName: "profile-save"
            text: qsTr("Save")
            loading: Profile.saving
            onClicked: Profile.save(nameField.text)
        }
    }
}
