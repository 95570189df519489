import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// On/off switch: primary-coloured track when on, input fill when off.
Switch {
    id: control

    hoverEnabled: true
    spacing: 10
    font.family: OrvaneTheme.fontFamily
    font.pixelSize: 14
    Accessible.role: Accessible.CheckBox
    Accessible.name: text

    indicator: OrvaneGradientBox {
        implicitWidth: 40
        implicitHeight: 22
        x: control.text.length > 0 ? control.leftPadding : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        opacity: control.enabled ? 1 : 0.5
        color: control.checked ? OrvaneTheme.scheme.primary : OrvaneTheme.components.inputFill
        borderWidth: control.checked ? 0 : 1
        borderColor: control.visualFocus ? OrvaneTheme.components.inputBorderFocused
                                          : OrvaneTheme.components.checkboxBorder

        Behavior on color { ColorAnimation { duration: 120 } }

        OrvaneGradientBox {
            readonly property real knob: control.checked || control.down ? 16 : 12
            width: knob
            height: knob
            radius: knob / 2
            y: (parent.height - height) / 2
            x: control.checked ? parent.width - width - 3 : 5
            color: control.checked ? OrvaneTheme.scheme.onPrimary : OrvaneTheme.tokens.textSecondary

            Behavior on x { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }
            Behavior on width { NumberAnimation { duration: 100 } }
        }
    }

    contentItem: OrvaneText {
        Accessible.ignored: true // the switch's name
        leftPadding: control.indicator.width + control.spacing
        visible: control.text.length > 0
        text: control.text
        textStyle: "bodyMedium"
        verticalAlignment: Text.AlignVCenter
        color: control.enabled ? OrvaneTheme.tokens.textPrimary
                               : OrvaneTheme.components.disabledForeground
    }
}
