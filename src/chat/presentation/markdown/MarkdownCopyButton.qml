import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// "Copy" with its icon; after a press "Copied" with a check mark for two seconds (a new
// press starts the two seconds again). The labels are the same in every language.
AbstractButton {
    id: button

    /// Shows "Copied" (for two seconds after each press).
    property bool copied: false
    signal copy()

    padding: 4
    leftPadding: 6
    rightPadding: 6
    hoverEnabled: true
    text: copied ? "Copied" : "Copy"

    Accessible.role: Accessible.Button
    Accessible.name: text

    onClicked: {
        copy()
        copied = true
        resetTimer.restart()
    }

    Timer {
        id: resetTimer
        interval: 2000
        onTriggered: button.copied = false
    }

    contentItem: Row {
        spacing: 4
        OrvaneIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.copied ? "check" : "copy"
            size: 14
            color: OrvaneTheme.tokens.textSecondary
        }
        Text {
            objectName: "markdownCopyLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: OrvaneTheme.tokens.textSecondary
            font.family: OrvaneTheme.fontFamily
            font.pixelSize: 11
            font.letterSpacing: 0.3
        }
    }

    background: Rectangle {
        radius: 4
        color: OrvaneTheme.tokens.textSecondary
        opacity: button.pressed ? 0.18 : button.hovered ? 0.09 : 0
    }
}
