import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// An entry of an identity's menu. An entry that is not `allowed` looks disabled, does nothing
// when chosen and says why in its tool tip (a disabled control would not show one).
MenuItem {
    id: control

    property string iconName
    property bool destructive: false
    property bool allowed: true
    property string reason
    signal chosen()

    readonly property color _foreground: !allowed ? OrvaneTheme.components.disabledForeground
                                         : destructive ? OrvaneTheme.scheme.error
                                         : OrvaneTheme.tokens.textPrimary

    hoverEnabled: true
    implicitWidth: Math.max(200, row.implicitWidth + leftPadding + rightPadding)
    implicitHeight: 48
    leftPadding: 14
    rightPadding: 14
    font.family: OrvaneTheme.fontFamily
    Accessible.role: Accessible.MenuItem
    Accessible.name: text
    Accessible.description: allowed ? "" : reason
    onTriggered: {
        if (allowed)
            chosen()
    }

    contentItem: Row {
        id: row
        spacing: 12
        OrvaneIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            size: 20
            color: control._foreground
        }
        OrvaneText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textStyle: "bodyMedium"
            font.weight: 600
            color: control._foreground
            Accessible.ignored: true
        }
    }
    indicator: null
    arrow: null
    background: Item {
        OrvaneGradientBox {
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            radius: 6
            color: OrvaneTheme.tokens.textPrimary
            opacity: control.allowed && (control.down ? 0.10 : control.hovered ? 0.06 : 0)
        }
    }

    readonly property OrvaneToolTipOnHover _toolTip: OrvaneToolTipOnHover {
        target: control
        text: control.allowed ? "" : control.reason
    }
}
