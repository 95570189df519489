import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Check box in the theme's look with its label in bodyMedium.
CheckBox {
    id: control

    hoverEnabled: true
    spacing: 10
    font.family: OrvaneTheme.fontFamily
    font.pixelSize: 14
    Accessible.role: Accessible.CheckBox
    Accessible.name: text

    indicator: OrvaneGradientBox {
        implicitWidth: 18
        implicitHeight: 18
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 7
        color: control.checkState !== Qt.Unchecked ? OrvaneTheme.components.checkboxSelected
                                                   : OrvaneTheme.components.checkboxFill
        borderWidth: 1.2
        borderColor: control.checkState !== Qt.Unchecked ? OrvaneTheme.components.checkboxSelected
                      : control.visualFocus ? OrvaneTheme.components.inputBorderFocused
                      : OrvaneTheme.components.checkboxBorder
        opacity: control.enabled ? 1 : 0.5

        OrvaneIcon {
            anchors.centerIn: parent
            visible: control.checkState === Qt.Checked
            name: "check"
            size: 14
            color: "white"
        }
        OrvaneGradientBox {
            anchors.centerIn: parent
            visible: control.checkState === Qt.PartiallyChecked
            width: 8
            height: 2
            radius: 1
            color: "white"
        }
        OrvaneGradientBox {
            anchors.centerIn: parent
            width: parent.width + 12
            height: width
            radius: width / 2
            z: -1
            color: OrvaneTheme.tokens.textPrimary
            opacity: control.down ? 0.10 : control.hovered ? 0.05 : 0
        }
    }

    contentItem: OrvaneText {
        Accessible.ignored: true // the check box's name
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        textStyle: "bodyMedium"
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        color: control.enabled ? OrvaneTheme.tokens.textPrimary
                               : OrvaneTheme.components.disabledForeground
    }
}
