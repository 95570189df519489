import QtQuick
import Orvane.ThemeKit
import Orvane.Components

// One account of the tenant: its name with the role chip (and "you" on one's own row), the
// e-mail, the last sign-in, and a menu of actions. One's own role and account cannot be
// changed or deleted here.
OrvaneCard {
    id: row

    required property var identity
    signal resetRequested()
    signal roleRequested()
    signal deleteRequested()

    padding: 14
    Accessible.role: Accessible.ListItem
    Accessible.name: identity.title + ", " + roleChip.label + (identity.isSelf ? ", " + selfChip.label : "")

    contentItem: Item {
        implicitHeight: Math.max(column.implicitHeight, menuButton.implicitHeight)

        Column {
            id: column
            anchors.left: parent.left
            anchors.right: menuButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Row {
                width: parent.width
                spacing: 8
                OrvaneText {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - roleChip.width - (selfChip.visible ? selfChip.width + 8 : 0) - 8)
                    text: row.identity.title
                    textStyle: "titleMedium"
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                StatusBadge {
                    id: roleChip
                    objectName: "admin-role-chip"
                    anchors.verticalCenter: parent.verticalCenter
                    label: row.identity.isAdmin ? qsTr("admin") : qsTr("user")
                    color: row.identity.isAdmin ? OrvaneTheme.scheme.tertiaryContainer : OrvaneTheme.scheme.surfaceContainerHighest
                    textColor: row.identity.isAdmin ? OrvaneTheme.scheme.onTertiaryContainer : OrvaneTheme.scheme.onSurfaceVariant
                }
                StatusBadge {
                    id: selfChip
                    objectName: "admin-self-chip"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.identity.isSelf
                    label: qsTr("you")
                    color: OrvaneTheme.scheme.secondaryContainer
                    textColor: OrvaneTheme.scheme.onSecondaryContainer
                }
            }
            OrvaneText {
                width: parent.width
                visible: row.identity.showEmail
                text: row.identity.email
                textStyle: "bodySmall"
                color: OrvaneTheme.tokens.textSecondary
                elide: Text.ElideRight
            }
            OrvaneText {
                width: parent.width
                visible: row.identity.lastLoginAt.length > 0
                text: qsTr("Last login: ") + Format.timestamp(row.identity.lastLoginAt)
                textStyle: "bodySmall"
                color: Qt.rgba(OrvaneTheme.tokens.textSecondary.r, OrvaneTheme.tokens.textSecondary.g,
                               OrvaneTheme.tokens.textSecondary.b, 0.7)
                elide: Text.ElideRight
            }
        }

        OrvaneButton {
            id: menuButton
            objectName: "admin-row-menu"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            variant: "icon"
            iconName: "more_vert"
            toolTipText: qsTr("Actions for %1").arg(row.identity.email)
            onClicked: menu.popup(menuButton, 0, menuButton.height)
        }

        OrvaneMenu {
            id: menu
            objectName: "admin-row-actions"
            title: menuButton.toolTipText
            AdminMenuItem {
                objectName: "admin-action-reset"
                iconName: "key"
                text: qsTr("Reset password")
                onChosen: row.resetRequested()
            }
            AdminMenuItem {
                objectName: "admin-action-role"
                iconName: "admin"
                text: qsTr("Change role")
                allowed: !row.identity.isSelf
                reason: qsTr("You can't change your own role")
                onChosen: row.roleRequested()
            }
            AdminMenuItem {
                objectName: "admin-action-delete"
                iconName: "delete"
                destructive: true
                text: qsTr("Delete")
                allowed: !row.identity.isSelf
                reason: qsTr("You can't delete your own account")
                onChosen: row.deleteRequested()
            }
        }
    }
}
