import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// A full-width check-box row. It never changes `value` itself: the owner does, from `toggled`.
Item {
    id: root

    /// Stable identifier of the row (its objectName).
    property string key
    property bool value
    property string label
    /// The value the user asks for: the negation for a tap on the row, the box's new state for
    /// a change of the box.
    signal toggled(bool checked)

    objectName: key
    implicitWidth: box.implicitWidth + 10 + caption.implicitWidth
    implicitHeight: Math.max(box.implicitHeight, caption.implicitHeight) + 8
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: value
    Accessible.onToggleAction: root.toggled(!root.value)
    Accessible.onPressAction: root.toggled(!root.value)

    Keys.onSpacePressed: root.toggled(!root.value)

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled(!root.value)
    }

    CheckBox {
        id: box
        objectName: root.key.length > 0 ? root.key + "-box" : ""
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 20
        implicitHeight: 20
        padding: 0
        spacing: 0
        focusPolicy: Qt.NoFocus
        // The row is the check box a screen reader meets; this one only draws.
        Accessible.ignored: true
        checked: root.value
        onToggled: {
            const requested = checked
            // The owner decides; keep showing its value.
            checked = Qt.binding(() => root.value)
            root.toggled(requested)
        }
        indicator: OrvaneGradientBox {
            x: 0
            y: 0
            implicitWidth: 20
            implicitHeight: 20
            radius: 6
            // The theme's check-box colours, at the compact 20 px size.
            color: box.checked ? OrvaneTheme.components.checkboxSelected : OrvaneTheme.components.checkboxFill
            borderWidth: 1.2
            borderColor: box.checked ? OrvaneTheme.components.checkboxSelected
                        : root.activeFocus ? OrvaneTheme.components.inputBorderFocused
                        : OrvaneTheme.components.checkboxBorder
            OrvaneIcon {
                anchors.centerIn: parent
                visible: box.checked
                name: "check"
                size: 14
                color: OrvaneTheme.readableForeground(OrvaneTheme.components.checkboxSelected)
            }
        }
        contentItem: Item {}
    }

    OrvaneText {
        id: caption
        anchors.left: box.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        textStyle: "bodyMedium"
        color: OrvaneTheme.tokens.textPrimary
        text: root.label
        Accessible.ignored: true // the row's name
        wrapMode: Text.Wrap
    }
}
