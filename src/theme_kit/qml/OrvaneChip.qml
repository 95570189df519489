import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// A small selectable chip: label in bodySmall weight 700; the selected chip takes the
// selected fill. Checkable by default; set `checkable: false` to drive `selected` yourself.
AbstractButton {
    id: control

    /// Shown selected (same as `checked`).
    property alias selected: control.checked
    property string tooltip: ""

    checkable: true
    hoverEnabled: true
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.CheckBox
    Accessible.name: text

    Accessible.description: tooltip

    contentItem: OrvaneText {
        Accessible.ignored: true // the chip's name
        text: control.text
        textStyle: "bodySmall"
        font.weight: 700
        color: control.enabled ? OrvaneTheme.tokens.textPrimary : OrvaneTheme.components.disabledForeground
        elide: Text.ElideRight
    }

    background: OrvaneGradientBox {
        radius: 6
        color: control.checked ? OrvaneTheme.components.chipSelected : OrvaneTheme.components.chipBackground
        borderWidth: 1
        borderColor: control.visualFocus ? OrvaneTheme.components.inputBorderFocused : OrvaneTheme.components.chipBorder

        OrvaneGradientBox {
            anchors.fill: parent
            radius: parent.radius
            color: OrvaneTheme.tokens.textPrimary
            opacity: control.down ? 0.08 : control.hovered ? 0.04 : 0
        }
    }

    readonly property OrvaneToolTipOnHover _toolTip: OrvaneToolTipOnHover {
        target: control
        text: control.tooltip
    }
}
