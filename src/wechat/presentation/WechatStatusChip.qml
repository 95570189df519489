import QtQuick
import Orvane.ThemeKit

// A status in its colour: the label over a light fill with a border of the same colour.
Rectangle {
    id: chip

    property string label
    property color tone: OrvaneTheme.tokens.warning

    implicitWidth: caption.implicitWidth + 16
    implicitHeight: caption.implicitHeight + 6
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.4)
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    OrvaneText {
        id: caption
        anchors.centerIn: parent
        text: chip.label
        textStyle: "labelSmall"
        color: chip.tone
        Accessible.ignored: true
    }
}
