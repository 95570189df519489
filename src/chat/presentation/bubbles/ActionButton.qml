import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// A small action under a message: 14 px icon, 4 px, a small label; ink radius 4.
AbstractButton {
    id: control

    property string iconName
    property color color: OrvaneTheme.tokens.textSecondary
    property string tooltip: text

    hoverEnabled: true
    leftPadding: 6
    rightPadding: 6
    topPadding: 4
    bottomPadding: 4
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    contentItem: Row {
        spacing: 4
        OrvaneIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            size: 14
            color: control.color
        }
        OrvaneText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            color: control.color
            font.pixelSize: 11
            font.letterSpacing: 0.3
        }
    }
    background: Rectangle {
        radius: 4
        color: control.color
        opacity: control.down ? 0.16 : control.hovered ? 0.08 : 0
    }

    readonly property OrvaneToolTipOnHover _toolTip: OrvaneToolTipOnHover {
        target: control
        text: control.tooltip
    }
}
