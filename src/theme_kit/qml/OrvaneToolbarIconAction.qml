import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// A 32 × 32 toolbar button with an icon and a tool tip.
AbstractButton {
    id: control

    property string iconName: ""
    /// Tool tip text (also the accessible name).
    property string tooltip: ""
    property alias toolTipText: control.tooltip

    /// Emitted on a tap (same as clicked).
    signal tapped()
    onClicked: tapped()

    implicitWidth: 32
    implicitHeight: 32
    hoverEnabled: true
    padding: 6
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    contentItem: Item {
        OrvaneIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: 20
            color: OrvaneTheme.tokens.textPrimary
        }
    }

    background: Item {
        OrvaneShadow {
            color: OrvaneTheme.dark ? "#18000000" : "#0A0A1020"
            offsetY: 2
            blur: 4
            radius: 5
        }
        OrvaneGradientBox {
            anchors.fill: parent
            radius: 5
            color: OrvaneTheme.tokens.controlFill
            borderWidth: 1
            borderColor: OrvaneTheme.tokens.controlBorder

            OrvaneGradientBox {
                anchors.fill: parent
                radius: 5
                color: OrvaneTheme.tokens.textPrimary
                opacity: control.down ? 0.10 : control.hovered ? 0.05 : 0
                Behavior on opacity { NumberAnimation { duration: 90 } }
            }
        }
    }

    readonly property OrvaneToolTipOnHover _toolTip: OrvaneToolTipOnHover {
        target: control
        text: control.tooltip
    }
}
