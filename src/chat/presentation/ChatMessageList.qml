import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Chat
import Orvane.Chat.Bubbles
import Orvane.Chat.Visuals

// The conversation's rows, newest at the bottom. The list is laid out from the bottom up over
// rows given newest first, so offset 0 shows the newest row, older history arriving above
// leaves the rows on screen in place, and a growing answer pushes the rows above it up.
Item {
    id: root

    /// A DisplayRowsModel, newest first.
    property var rows
    /// The view is within 120 px of the newest row.
    readonly property bool pinned: _pinned
    property bool _pinned: true
    signal editRequested(string messageId)
    /// An interactive visual in a row changed its height (the page keeps its pin with it).
    signal visualHeightChanged()

    VisualHeightChangeScope.onVisualHeightChanged: root.visualHeightChanged()

    /// Distance in pixels from the newest row's bottom edge to the view's bottom edge.
    function offset() {
        return (list.originY + list.contentHeight) - (list.contentY + list.height)
    }
    function maxOffset() {
        return Math.max(0, list.contentHeight - list.height)
    }
    function jumpToNewest() {
        if (list.count > 0)
            list.positionViewAtBeginning()
    }

    ListView {
        id: list
        objectName: "chat-message-list"
        anchors.fill: parent
        visible: count > 0
        model: root.rows
        verticalLayoutDirection: ListView.BottomToTop
        spacing: 12
        reuseItems: false
        cacheBuffer: 600
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        topMargin: 16
        bottomMargin: 16
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Messages")
        ScrollBar.vertical: OrvaneScrollBar {}

        function scrolled() {
            const at = root.offset()
            if (!ChatPageModel.loadingOlder && at >= root.maxOffset() - 300 && root.maxOffset() > 0)
                ChatPageModel.loadOlder()
            const now = at <= 120
            if (now !== root._pinned)
                root._pinned = now
        }
        onContentYChanged: scrolled()
        onContentHeightChanged: {
            if (root._pinned && ChatPageModel.streaming)
                Qt.callLater(root.jumpToNewest)
        }
        onCountChanged: {
            if (root._pinned)
                Qt.callLater(root.jumpToNewest)
        }

        delegate: Item {
            id: row
            required property int index
            required property string kind
            required property string key
            required property var message
            required property var messages
            required property bool expandedHint
            required property bool initiallyExpanded

            width: ListView.view.width
            height: loader.item ? loader.item.implicitHeight : 0

            // A row newer than the one being read (below it) that grows would push the reader's
            // row up: the view moves with it. At the bottom the list's own anchoring holds.
            property real _lastHeight: -1
            onHeightChanged: {
                const delta = _lastHeight < 0 ? 0 : height - _lastHeight
                _lastHeight = height
                if (delta === 0 || root._pinned)
                    return
                const reading = list.indexAt(list.width / 2, list.contentY + list.height / 2)
                if (reading >= 0 && row.index < reading)
                    list.contentY -= delta
            }
            Component.onCompleted: _lastHeight = height

            Loader {
                id: loader
                x: 24
                width: parent.width - 48
                sourceComponent: row.kind === "toolRun" ? toolRunRow
                               : row.kind === "working" ? workingRow
                               : messageRow
            }

            Component {
                id: messageRow
                MessageBubble {
                    width: loader.width
                    message: row.message
                    expandedHint: row.expandedHint
                    onEditRequested: id => root.editRequested(id)
                }
            }
            Component {
                id: toolRunRow
                ToolGroupBubble {
                    width: loader.width
                    messages: row.messages
                    initiallyExpanded: row.initiallyExpanded
                }
            }
            Component {
                id: workingRow
                WorkingFoldBubble {
                    width: loader.width
                    messages: row.messages
                }
            }
        }
    }

    // No rows: an invitation to begin.
    Column {
        objectName: "chat-empty-state"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: list.count === 0
        spacing: 0

        OrvaneIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "chat"
            size: 64
            color: OrvaneTheme.tokens.textSecondary
        }
        Item { width: 1; height: 16 }
        OrvaneText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: "titleMedium"
            wrapMode: Text.Wrap
            text: qsTr("Ask anything to get started")
        }
        Item { width: 1; height: 8 }
        OrvaneText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: OrvaneTheme.tokens.textSecondary
            text: qsTr("Type a message below to begin your conversation")
        }
    }
}
