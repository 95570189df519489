import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Bubbles

// Copies `copyText`; shows a check and "Copied" for 2 seconds after each tap.
ActionButton {
    id: control

    property string copyText
    property bool copied: false

    iconName: copied ? "check" : "copy"
    text: copied ? qsTr("Copied") : qsTr("Copy")
    tooltip: qsTr("Copy")
    onClicked: {
        Bubbles.copyMessage(copyText)
        copied = true
        reset.restart()
    }

    Timer {
        id: reset
        interval: 2000
        onTriggered: control.copied = false
    }
}
