import QtQuick
import Orvane.ThemeKit

// A small badge: label on the pill gradient, text colour chosen for legibility on it.
Item {
    id: root

    property string text: ""
    /// The pill's text (same as `text`).
    property string label: text
    /// The label's colour (readable on `pillEnd`).
    readonly property color labelColor: OrvaneTheme.readableForeground(OrvaneTheme.tokens.pillEnd)

    Accessible.role: Accessible.StaticText
    Accessible.name: label

    implicitWidth: labelText.implicitWidth + 20
    implicitHeight: labelText.implicitHeight + 10

    OrvaneShadow {
        color: OrvaneTheme.dark ? "#18000000" : "#06242A45"
        offsetY: OrvaneTheme.dark ? 4 : 2
        blur: OrvaneTheme.dark ? 8 : 5
        radius: 6
    }
    OrvaneGradientBox {
        anchors.fill: parent
        radius: 6
        colors: [OrvaneTheme.tokens.pillStart, OrvaneTheme.tokens.pillEnd]
        borderWidth: 0.5
        borderColor: OrvaneTheme.dark ? "#22FFFFFF" : "#66FFFFFF"
    }
    OrvaneText {
        id: labelText
        Accessible.ignored: true // the pill's name
        anchors.centerIn: parent
        text: root.label
        textStyle: "bodySmall"
        font.weight: 700
        color: root.labelColor
    }
}
