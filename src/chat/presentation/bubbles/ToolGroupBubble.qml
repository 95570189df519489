import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Bubbles

// Consecutive tool chips of a streaming turn: a boxed fold header ("Tool: Bash ×3") over one
// bubble per same-tool streak.
Item {
    id: root
    /// List of ChatMessageView.
    property var messages: []
    property bool initiallyExpanded: true
    /// The user's choice (null until the header is tapped).
    property var userExpanded: null
    readonly property bool expanded: userExpanded === null ? initiallyExpanded : userExpanded
    readonly property string state_: Bubbles.toolGroupState(messages)

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width
        Item {
            width: parent.width
            height: header.implicitHeight + 6
            FoldHeader {
                id: header
                objectName: "tool-group-header"
                x: 16
                y: 3
                maximumWidth: parent.width - 32
                boxed: true
                title: (Bubbles.textRevision >= 0 ? Bubbles.toolGroupTitle(root.messages) : "")
                expanded: root.expanded
                leading: root.state_ === "running" ? spinner : mark
                onClicked: root.userExpanded = !root.expanded
            }
        }
        Repeater {
            model: root.expanded ? Bubbles.toolGroupEntries(root.messages) : []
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
        id: spinner
        OrvaneBusyIndicator {
            size: 13
            strokeWidth: 1.5
            color: OrvaneTheme.tokens.textSecondary
            Accessible.name: qsTr("Tool running")
        }
    }
    Component {
        id: mark
        OrvaneIcon {
            size: 14
            name: root.state_ === "errored" ? "error" : "check_circle"
            color: OrvaneTheme.tokens.textSecondary
        }
    }
}
