import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// The composer's 44 × 44 square buttons: a 22 px icon, a 1 px border and a tool tip, which is
// also the button's accessible name.
AbstractButton {
    id: control

    /// A theme kit icon name ("image", "stop", …); `iconSource` wins when set.
    property string iconName
    property url iconSource
    property color iconColor: OrvaneTheme.tokens.textSecondary
    property color fillColor: "transparent"
    property color borderColor: OrvaneTheme.tokens.hairline
    property string tooltip

    implicitWidth: 44
    implicitHeight: 44
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    contentItem: Item {
        OrvaneTintedImage {
            anchors.centerIn: parent
            width: 22
            height: 22
            source: control.iconSource.toString().length > 0 ? control.iconSource
                : "qrc:/Orvane/ThemeKit/icons/" + control.iconName + ".svg"
            color: control.iconColor
        }
    }

    background: OrvaneGradientBox {
        radius: 10
        color: control.fillColor
        borderWidth: 1
        borderColor: control.visualFocus ? OrvaneTheme.scheme.primary : control.borderColor

        OrvaneGradientBox {
            anchors.fill: parent
            radius: 10
            color: OrvaneTheme.tokens.textPrimary
            opacity: !control.enabled ? 0 : control.down ? 0.10 : control.hovered ? 0.05 : 0
            Behavior on opacity { NumberAnimation { duration: 90 } }
        }
    }

    readonly property OrvaneToolTipOnHover _toolTip: OrvaneToolTipOnHover {
        target: control
        text: control.tooltip
    }
}
