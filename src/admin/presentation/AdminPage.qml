import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Account
import Orvane.Admin

// User management for tenant administrators: the tenant's accounts with a menu per row, the
// create, role and reset-password dialogs and the delete confirmation.
AccountPageFrame {
    id: page
    objectName: "adminPage"
    title: qsTr("Admin")
    scrollable: false

    Component.onCompleted: Qt.callLater(function() { Admin.load() })

    function confirmDelete(identity) {
        ConfirmDialogs.showConfirmDialog(page.Window.window, qsTr("Delete"), qsTr("Cancel"),
            qsTr("This permanently deletes %1. Their data is removed; this cannot be undone.").arg(identity.email),
            qsTr("Delete account?"), true, function(confirmed) {
                if (confirmed === true)
                    Admin.deleteIdentity(identity.id)
            })
    }

    fill: [
        OrvaneBusyIndicator {
            anchors.centerIn: parent
            visible: Admin.loading && Admin.count === 0
            running: visible
            Accessible.role: Accessible.Indicator
            Accessible.name: qsTr("Loading")
        },
        ListView {
            id: list
            objectName: "admin-identity-list"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 32, 640)
            visible: !(Admin.loading && Admin.count === 0)
            clip: true
            spacing: 8
            topMargin: 8
            // Room under the last row for the floating button.
            bottomMargin: 88
            model: Admin.rows
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Users")
            ScrollBar.vertical: OrvaneScrollBar { policy: ScrollBar.AsNeeded }

            // Pulling the list down past its top reloads it.
            onDragEnded: {
                if (contentY < originY - topMargin - 64)
                    Admin.load()
            }

            header: Item {
                width: list.width
                height: Admin.error.length > 0 ? errorBar.implicitHeight + 8 : 0
                AdminErrorBar {
                    id: errorBar
                    objectName: "admin-error-bar"
                    width: parent.width
                    visible: Admin.error.length > 0
                    text: Admin.error
                    onDismissed: Admin.clearError()
                }
            }

            delegate: IdentityRow {
                required property var modelData
                width: ListView.view.width
                identity: modelData
                onResetRequested: {
                    resetDialog.identity = modelData
                    resetDialog.open()
                }
                onRoleRequested: {
                    roleDialog.identity = modelData
                    roleDialog.open()
                }
                onDeleteRequested: page.confirmDelete(modelData)
            }
        },
        OrvaneButton {
            objectName: "admin-create"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 24
            variant: "filled"
            iconName: "add"
            toolTipText: qsTr("New user")
            implicitWidth: 56
            implicitHeight: 56
            onClicked: createDialog.open()
        }
    ]

    CreateUserDialog { id: createDialog }
    RoleDialog { id: roleDialog }
    ResetPasswordDialog { id: resetDialog }
}
