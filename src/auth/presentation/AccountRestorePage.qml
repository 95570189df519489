import QtQuick
import Orvane.ThemeKit
import Orvane.Auth

// Offered when a sign-in meets an account scheduled for deletion.
Item {
    id: page
    objectName: "accountRestorePage"
    /// Signs in again with the restore flag (given by the sign-in card).
    property var onRestore: null
    signal cancel()
    property bool busy: false

    Connections {
        target: AuthModel
        function onLoginFinished(ok) { page.busy = false }
    }

    OrvaneScaffoldBackground {
        anchors.fill: parent
    }

    Column {
        width: Math.min(420, parent.width - 32)
        anchors.centerIn: parent
        spacing: 12

        OrvaneText {
            width: parent.width
            text: qsTr("Restore your account?")
            textStyle: "titleLarge"
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
        }
        OrvaneText {
            width: parent.width
            text: qsTr("Your account is scheduled for deletion and will be permanently removed when the grace period ends. Do you want to restore it?")
            textStyle: "bodyMedium"
            color: OrvaneTheme.tokens.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        OrvaneButton {
            objectName: "accountRestoreConfirm"
            width: parent.width
            variant: "filled"
            text: qsTr("Restore account")
            enabled: !page.busy
            onClicked: {
                if (page.busy || !page.onRestore)
                    return
                page.busy = true
                page.onRestore()
            }
        }
        OrvaneButton {
            objectName: "accountRestoreCancel"
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "text"
            text: qsTr("Continue with deletion")
            enabled: !page.busy
            onClicked: page.cancel()
        }
    }
}
