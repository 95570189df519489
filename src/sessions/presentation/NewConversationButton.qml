import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// The round floating button that starts a new conversation.
AbstractButton {
    id: control

    /// Tool tip text (also the accessible name).
    property string tooltip: qsTr("New conversation")

    readonly property var _surface: OrvaneTheme.buttonSurface("filled", hovered, visualFocus, down, false,
                                                              OrvaneTheme.dark)

    implicitWidth: 56
    implicitHeight: 56
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    contentItem: Item {
        OrvaneIcon {
            anchors.centerIn: parent
            name: "add"
            size: 26
            color: OrvaneTheme.buttonForeground("filled", false, OrvaneTheme.dark)
        }
    }

    background: Item {
        OrvaneShadow {
            color: OrvaneTheme.dark ? "#66000000" : "#33242A45"
            offsetY: 6
            blur: 16
            radius: width / 2
        }
        OrvaneGradientBox {
            anchors.fill: parent
            radius: width / 2
            color: control._surface.background
            borderWidth: control.visualFocus ? 2 : 1
            borderColor: control.visualFocus ? OrvaneTheme.tokens.textPrimary : control._surface.border

            OrvaneGradientBox {
                anchors.fill: parent
                radius: width / 2
                color: OrvaneTheme.buttonOverlay("filled", control.down, control.hovered)
            }
        }
    }

    readonly property OrvaneToolTipOnHover _toolTip: OrvaneToolTipOnHover {
        target: control
        text: control.tooltip
    }
}
