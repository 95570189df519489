import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Bubbles

// A finished turn's reasoning, verification and tool calls, folded under one summary
// ("Reasoning  ·  Tool ×2  ·  Verified"); starts closed.
Item {
    id: root
    /// List of ChatMessageView.
    property var messages: []
    property bool expanded: false

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width
        Item {
            width: parent.width
            height: header.implicitHeight + 6
            FoldHeader {
                id: header
                objectName: "working-fold-header"
                x: 16
                y: 3
                maximumWidth: parent.width - 32
                boxed: true
                title: Bubbles.textRevision >= 0 ? Bubbles.workingSummary(root.messages) : ""
                expanded: root.expanded
                leading: mark
                onClicked: root.expanded = !root.expanded
            }
        }
        Repeater {
            model: root.expanded ? Bubbles.workingEntries(root.messages) : []
            MessageBubble {
                required property var modelData
                width: column.width
                message: modelData.message
                count: modelData.count
                expandedHint: modelData.expandedHint
            }
        }
    }

    Component {
        id: mark
        OrvaneIcon {
            size: 14
            name: Bubbles.workingErrored(root.messages) ? "error" : "check_circle"
            color: OrvaneTheme.tokens.textSecondary
        }
    }
}
