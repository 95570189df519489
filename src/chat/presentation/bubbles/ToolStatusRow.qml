import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Bubbles

// The head of a tool message: a spinner or a finished mark, "Tool", "· tried" when it failed,
// a "×n" badge for repeated calls, and under a running call what it is doing.
Column {
    id: root

    required property var message
    property int count: 1
    property color color: OrvaneTheme.tokens.textSecondary

    readonly property bool running: message && !message.toolCompleted && !message.toolErrored
    readonly property bool errored: message ? message.toolErrored : false
    readonly property string doing: running ? (Bubbles.textRevision >= 0 ? Bubbles.toolDoingLine(message) : "") : ""

    spacing: 0
    bottomPadding: 4

    Row {
        spacing: 4
        Item {
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            OrvaneBusyIndicator {
                anchors.fill: parent
                visible: root.running
                running: root.running
                size: 14
                strokeWidth: 1.5
                color: root.color
                Accessible.name: qsTr("Tool running")
            }
            OrvaneIcon {
                anchors.fill: parent
                visible: !root.running
                name: root.errored ? "error" : "check_circle"
                size: 14
                color: root.errored ? OrvaneTheme.tokens.textSecondary : OrvaneTheme.tokens.success
            }
        }
        OrvaneText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Tool")
            font.pixelSize: 10
            font.weight: 600
            font.letterSpacing: 0.4
            color: OrvaneTheme.withAlpha(root.color, 0.7)
        }
        OrvaneText {
            objectName: "tool-tried"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.errored
            text: "· " + qsTr("tried")
            font.pixelSize: 10
            font.weight: 600
            color: OrvaneTheme.withAlpha(root.color, 0.55)
        }
        Item {
            visible: root.count > 1
            width: 2
            height: 1
        }
        Rectangle {
            objectName: "tool-count-badge"
            visible: root.count > 1
            anchors.verticalCenter: parent.verticalCenter
            width: badge.implicitWidth + 12
            height: badge.implicitHeight + 2
            radius: 8
            color: OrvaneTheme.withAlpha(root.color, 0.12)
            OrvaneText {
                id: badge
                anchors.centerIn: parent
                text: "×" + root.count
                font.pixelSize: 10
                font.weight: 700
                color: OrvaneTheme.withAlpha(root.color, 0.9)
            }
        }
    }
    OrvaneText {
        objectName: "tool-doing"
        visible: root.doing.length > 0
        topPadding: 2
        bottomPadding: 4
        width: root.width
        text: root.doing
        font.pixelSize: 11
        lineHeightFactor: 1.3
        color: OrvaneTheme.withAlpha(root.color, 0.75)
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
