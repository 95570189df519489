import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Bubbles

// Under a non-user message: a spinner and the live progress while it streams (updated every
// 500 ms), then the time and the speed figures.
Column {
    id: footer

    required property var message
    property color color: OrvaneTheme.tokens.textPrimary

    readonly property bool streaming: message ? message.streaming : false
    property date now: new Date()
    readonly property string progress: streaming ? Bubbles.progressLabel(message, now) : ""
    readonly property string clock: streaming ? "" : (Bubbles.textRevision >= 0 ? Bubbles.clockLabel(message) : "")
    readonly property string stats: streaming ? "" : Bubbles.statsLabel(message)

    topPadding: visible ? 6 : 0
    visible: streaming || clock.length > 0 || stats.length > 0

    Timer {
        interval: 500
        repeat: true
        running: footer.streaming
        onTriggered: footer.now = new Date()
    }

    Row {
        visible: footer.streaming
        spacing: 8
        OrvaneBusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            size: 12
            strokeWidth: 2
            color: OrvaneTheme.withAlpha(footer.color, 0.6)
            running: footer.streaming
            Accessible.name: qsTr("Streaming")
        }
        OrvaneText {
            objectName: "stream-progress"
            anchors.verticalCenter: parent.verticalCenter
            visible: footer.progress.length > 0
            text: footer.progress
            font.pixelSize: 11
            color: OrvaneTheme.withAlpha(footer.color, 0.6)
        }
    }
    OrvaneText {
        objectName: "assistant-bubble-time"
        visible: footer.clock.length > 0
        text: footer.clock
        font.pixelSize: 11
        color: OrvaneTheme.withAlpha(footer.color, 0.5)
    }
    OrvaneText {
        objectName: "assistant-bubble-stats"
        visible: footer.stats.length > 0
        text: footer.stats
        font.pixelSize: 11
        color: OrvaneTheme.withAlpha(footer.color, 0.5)
    }
}
