import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Bubbles
import Orvane.Chat.Markdown

// Copies `copyText`; shows a check and "Copied" for 2 seconds after each tap.
ActionButton {
    id: control

    property string copyText
    /// The text is Markdown: it goes on the clipboard as plain text and as HTML, so a paste
    /// into a document keeps tables, lists and code.
    property bool markdown: false
    property bool copied: false

    iconName: copied ? "check" : "copy"
    text: copied ? qsTr("Copied") : qsTr("Copy")
    tooltip: qsTr("Copy")
    onClicked: {
        if (markdown)
            MarkdownClipboard.copyMessage(copyText)
        else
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
