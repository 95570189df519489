import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Admin

// Changes an account's role; "Save" is offered only once another role is chosen.
AdminDialog {
    id: dialog
    objectName: "admin-role-dialog"

    property var identity: ({ id: "", email: "", role: "user" })
    property string chosen: identity.role

    title: qsTr("Change role for %1").arg(identity.email)
    fieldWidth: 320
    confirmLabel: qsTr("Save")
    canConfirm: chosen !== identity.role
    run: function() { return Admin.setRole(dialog.identity.id, dialog.chosen) }
    onAboutToShow: chosen = identity.role

    Repeater {
        model: [
            { value: "user", label: qsTr("user"), detail: qsTr("Can use the app; no admin access.") },
            { value: "tenant_admin", label: "tenant_admin", detail: qsTr("Can manage users in this tenant (this page).") }
        ]
        delegate: Item {
            id: option
            required property var modelData
            readonly property bool selected: dialog.chosen === modelData.value
            objectName: "admin-role-" + modelData.value
            width: dialog.fieldWidth
            implicitHeight: texts.implicitHeight + 16
            activeFocusOnTab: true
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.label
            Accessible.description: modelData.detail
            Accessible.checkable: true
            Accessible.checked: selected
            Accessible.onPressAction: dialog.chosen = modelData.value
            Keys.onSpacePressed: dialog.chosen = modelData.value

            OrvaneIcon {
                id: radio
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                name: option.selected ? "radio_checked" : "radio_unchecked"
                size: 20
                // The accent is a fill; as a mark it fades into the dark dialog.
                color: option.selected ? OrvaneTheme.tokens.textPrimary : OrvaneTheme.tokens.textSecondary
            }
            Column {
                id: texts
                anchors.left: radio.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                OrvaneText {
                    text: option.modelData.label
                    textStyle: "bodyLarge"
                    Accessible.ignored: true // the option's name
                }
                OrvaneText {
                    width: parent.width
                    Accessible.ignored: true // the option's description
                    text: option.modelData.detail
                    textStyle: "bodySmall"
                    color: OrvaneTheme.tokens.textSecondary
                    wrapMode: Text.Wrap
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: dialog.chosen = option.modelData.value
            }
        }
    }
}
