import QtQuick
import Orvane.ThemeKit

// One numbered step of the instructions.
Row {
    id: step

    property int number
    property string text

    spacing: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: number + ". " + text

    Rectangle {
        readonly property color tone: OrvaneTheme.tokens.textSecondary
        width: 22
        height: 22
        radius: 6
        color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.4)
        OrvaneText {
            anchors.centerIn: parent
            text: step.number
            textStyle: "labelSmall"
            color: OrvaneTheme.tokens.textSecondary
            Accessible.ignored: true
        }
    }
    OrvaneText {
        width: step.width - 32
        anchors.verticalCenter: parent.verticalCenter
        text: step.text
        textStyle: "bodyMedium"
        color: OrvaneTheme.tokens.textSecondary
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
