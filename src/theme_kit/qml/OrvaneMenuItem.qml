import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Menu entry: optional icon and the label in bodyMedium weight 600; `destructive` paints it in
// the danger colour.
MenuItem {
    id: control

    property string iconName: ""
    property bool destructive: false

    readonly property color _foreground: !enabled ? OrvaneTheme.tokens.textSecondary
                                         : destructive ? OrvaneTheme.tokens.danger
                                         : OrvaneTheme.tokens.textPrimary

    hoverEnabled: true
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 36
    leftPadding: 14
    rightPadding: 14
    spacing: 10
    font.family: OrvaneTheme.fontFamily
    Accessible.role: Accessible.MenuItem
    Accessible.name: text

    contentItem: Row {
        spacing: control.spacing

        OrvaneIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.iconName.length > 0
            name: control.iconName
            size: 18
            color: control._foreground
        }
        OrvaneText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            Accessible.ignored: true // the entry's name
            textStyle: "bodyMedium"
            font.weight: 600
            color: control._foreground
        }
    }

    indicator: null
    arrow: null

    background: Item {
        implicitWidth: 180
        implicitHeight: 36

        OrvaneGradientBox {
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            radius: 6
            color: OrvaneTheme.tokens.textPrimary
            opacity: control.down ? 0.10 : control.highlighted || control.hovered ? 0.06 : 0
        }
    }
}
