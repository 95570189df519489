import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// The agent's to-do list: a mark per entry (done, in progress, not started) and its text.
Item {
    id: root
    /// List of { content, status, activeForm } maps.
    property var todos: []

    OrvaneText {
        objectName: "todo-empty"
        anchors.centerIn: parent
        visible: root.todos.length === 0
        text: qsTr("No active todos")
        color: OrvaneTheme.tokens.textSecondary
    }

    ListView {
        id: list
        objectName: "todo-list"
        anchors.fill: parent
        visible: root.todos.length > 0
        model: root.todos
        spacing: 8
        topMargin: 12
        bottomMargin: 12
        leftMargin: 12
        rightMargin: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: OrvaneScrollBar {}
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Todos")

        delegate: Row {
            id: row
            required property var modelData
            readonly property string status: modelData.status || ""
            readonly property string content: modelData.content || ""
            readonly property string active: modelData.activeForm || ""
            readonly property string shown: status === "in_progress" && active.length > 0 ? active : content
            width: list.width - 24
            spacing: 12
            Accessible.role: Accessible.ListItem
            Accessible.name: shown

            Item {
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                OrvaneTintedImage {
                    anchors.fill: parent
                    visible: row.status === "completed"
                    source: "qrc:/Orvane/Chat/Bubbles/icons/check_circle_filled.svg"
                    color: OrvaneTheme.tokens.success
                }
                OrvaneBusyIndicator {
                    anchors.centerIn: parent
                    visible: row.status === "in_progress"
                    running: visible
                    size: 16
                    strokeWidth: 2
                    color: OrvaneTheme.scheme.onSurface
                }
                OrvaneIcon {
                    anchors.fill: parent
                    visible: row.status !== "completed" && row.status !== "in_progress"
                    name: "radio_unchecked"
                    size: 18
                    color: OrvaneTheme.scheme.onSurface
                }
            }
            OrvaneText {
                objectName: "todo-text"
                width: row.width - 30
                anchors.verticalCenter: parent.verticalCenter
                text: row.shown
                wrapMode: Text.Wrap
                font.strikeout: row.status === "completed"
                color: row.status === "completed" ? OrvaneTheme.components.disabledForeground : OrvaneTheme.scheme.onSurface
            }
        }
    }
}
