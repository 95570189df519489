import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// The shell's button in four kinds: "filled" (the call to action), "outlined", "text" and
// "icon" (a 38 × 38 square showing `iconName` only).
Button {
    id: control

    /// "filled", "outlined", "text" or "icon".
    property string variant: "filled"
    /// Optional icon before the label (the only content of the icon kind).
    property string iconName: ""
    property real iconSize: variant === "icon" ? 20 : 18
    /// Optional tool tip shown on hover.
    property string tooltip: ""
    property alias toolTipText: control.tooltip

    readonly property var _metrics: OrvaneTheme.buttonMetrics(variant)
    /// Colour of the label and icon in the current state.
    readonly property color foregroundColor: OrvaneTheme.buttonForeground(variant, !enabled,
                                                                          OrvaneTheme.dark)

    hoverEnabled: true
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding,
                            _metrics.minimumWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             _metrics.minimumHeight)
    leftPadding: _metrics.horizontalPadding
    rightPadding: _metrics.horizontalPadding
    topPadding: _metrics.verticalPadding
    bottomPadding: _metrics.verticalPadding
    font.family: OrvaneTheme.fontFamily
    font.pixelSize: 12
    font.weight: 600
    // Read by its text, or by its tool tip when it shows only an icon.
    Accessible.role: Accessible.Button
    Accessible.name: text.length > 0 ? text : tooltip
    Accessible.description: text.length > 0 && tooltip !== text ? tooltip : ""

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8

            OrvaneIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.iconName.length > 0
                name: control.iconName
                size: control.iconSize
                color: control.foregroundColor
            }

            OrvaneText {
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true // the button's name
                visible: control.variant !== "icon" && control.text.length > 0
                text: control.text
                textStyle: "labelLarge"
                color: control.foregroundColor
                elide: Text.ElideRight
            }
        }
    }

    background: OrvaneButtonSurface {
        implicitHeight: control._metrics.minimumHeight
        variant: control.variant
        hovered: control.hovered
        focused: control.visualFocus
        pressed: control.down
        disabled: !control.enabled
    }

    readonly property OrvaneToolTipOnHover _toolTip: OrvaneToolTipOnHover {
        target: control
        text: control.tooltip
    }
}
