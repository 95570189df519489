import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Sessions

// The Conversations destination: the user's conversations, pinned first, paged in as the list
// scrolls, refreshed by pulling it down (or F5) and whenever the page shows again (back from
// a chat). Rows open in the chat page; the round button (and the window's Ctrl+N) start a new conversation.
// The field above the rows (Ctrl+F) narrows them to the conversations whose title or first prompt
// holds what is typed; Escape clears it.
Item {
    id: page
    objectName: "conversationListPage"

    /// Pulling the list down this far and letting go refreshes it.
    readonly property real pullThreshold: 72
    /// A refresh started by pulling is under way (its spinner shows).
    property bool pullRefreshing: false
    /// The row the menu, the sheet or a dialog acts on: { sessionId, pinned, editableTitle }.
    property var actionRow: null
    /// The delete confirmation while it is open.
    property var confirmDialog: null

    readonly property alias list: list
    readonly property alias filterField: filterField
    readonly property alias rowMenu: rowMenu
    readonly property alias actionSheet: actionSheet
    readonly property alias renameDialog: renameDialog

    /// Opens a conversation in the chat page; an empty id starts a new one.
    function openChat(sessionId) {
        const window = page.Window.window
        if (window && window.openRoute)
            window.openRoute("/chat", sessionId)
    }
    function rowAt(index) {
        const item = list.itemAtIndex(index)
        return item ? item.tile : null
    }
    function take(tile) {
        actionRow = { sessionId: tile.sessionId, pinned: tile.pinned, editableTitle: tile.editableTitle }
    }
    function showMenu(tile, anchorItem, x, y) {
        take(tile)
        rowMenu.popup(anchorItem, x, y)
    }
    function showSheet(tile) {
        take(tile)
        actionSheet.open()
    }
    function askRename() {
        if (actionRow)
            renameDialog.openFor(actionRow.sessionId, actionRow.editableTitle)
    }
    function askDelete() {
        if (!actionRow)
            return
        const sessionId = actionRow.sessionId
        confirmDialog = ConfirmDialogs.showConfirmDialog(page, qsTr("Delete"), qsTr("Cancel"), qsTr("This cannot be undone."),
                                         qsTr("Delete conversation?"), true, confirmed => {
            page.confirmDialog = null
            if (confirmed === true)
                ConversationList.remove(sessionId)
        })
    }
    function refresh() {
        ConversationList.refresh()
    }
    function checkNearEnd() {
        ConversationList.scrolled(list.contentY - list.originY, list.contentHeight - list.height)
    }

    // The request is asynchronous: the first frame does not wait for it.
    Component.onCompleted: {
        filterField.text = ConversationList.filterText
        refresh()
    }
    // Back from a chat (or another destination): what changed meanwhile shows.
    onVisibleChanged: if (visible) refresh()

    Connections {
        target: ConversationList
        function onLoadingChanged() {
            if (!ConversationList.loading)
                page.pullRefreshing = false
        }
        function onActionFailed(message) {
            notice.show(message)
        }
    }

    Shortcut {
        sequences: [StandardKey.Refresh]
        enabled: page.visible
        onActivated: page.refresh()
    }
    Shortcut {
        sequences: [StandardKey.Find]
        enabled: page.visible && filterField.visible
        onActivated: {
            filterField.forceActiveFocus()
            filterField.selectAll()
        }
    }

    OrvaneTextField {
        id: filterField
        objectName: "sessionsFilter"
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(760, parent.width - 16)
        // Shown once there is something to narrow (and kept while it narrows).
        visible: ConversationList.count > 0 || text.length > 0
        placeholderText: qsTr("Filter conversations")
        leftPadding: 40
        activeFocusOnTab: true
        inputMethodHints: Qt.ImhNoPredictiveText
        onTextChanged: ConversationList.filterText = text
        Keys.onEscapePressed: event => {
            event.accepted = text.length > 0
            clear()
        }
        Keys.onDownPressed: list.forceActiveFocus()

        OrvaneIcon {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 18
            color: OrvaneTheme.tokens.textSecondary
        }
    }

    ListView {
        id: list
        objectName: "sessionsList"
        anchors.top: filterField.visible ? filterField.bottom : parent.top
        anchors.topMargin: filterField.visible ? 8 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: ConversationList.view === "list"
        model: ConversationList.rows
        spacing: 4
        clip: true
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        currentIndex: -1
        // Pulling past the top reports an overshoot while the rows stay put.
        boundsBehavior: Flickable.DragOverBounds
        boundsMovement: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Conversations")
        ScrollBar.vertical: OrvaneScrollBar {}

        onContentYChanged: page.checkNearEnd()
        onContentHeightChanged: page.checkNearEnd()
        onDraggingChanged: {
            if (!dragging && verticalOvershoot <= -page.pullThreshold && !ConversationList.loading) {
                page.pullRefreshing = true
                page.refresh()
            }
        }
        onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0

        Keys.onReturnPressed: if (currentItem) page.openChat(currentItem.tile.sessionId)
        Keys.onEnterPressed: if (currentItem) page.openChat(currentItem.tile.sessionId)
        Keys.onMenuPressed: if (currentItem) page.showMenu(currentItem.tile, currentItem.tile.moreButton, 0,
                                                            currentItem.tile.moreButton.height)
        Keys.onDeletePressed: if (currentItem) { page.take(currentItem.tile); page.askDelete() }
        Keys.onPressed: event => {
            if (!currentItem)
                return
            if (event.key === Qt.Key_F2) {
                page.take(currentItem.tile)
                page.askRename()
                event.accepted = true
            } else if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
                const tile = currentItem.tile
                page.showMenu(tile, tile.moreButton, 0, tile.moreButton.height)
                event.accepted = true
            }
        }

        delegate: Item {
            id: slot
            required property int index
            required property string sessionId
            required property string displayTitle
            required property string subtitle
            required property string timeText
            required property bool pinned
            required property bool wechat
            required property string accessibleName
            required property string editableTitle
            readonly property alias tile: tile

            width: ListView.view.width
            height: tile.height

            SessionListTile {
                id: tile
                editableTitle: slot.editableTitle
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(760, parent.width)
                sessionId: slot.sessionId
                displayTitle: slot.displayTitle
                subtitle: slot.subtitle
                timeText: slot.timeText
                pinned: slot.pinned
                wechat: slot.wechat
                accessibleName: slot.accessibleName
                current: slot.ListView.isCurrentItem && list.activeFocus
                onClicked: {
                    list.currentIndex = slot.index
                    page.openChat(sessionId)
                }
                onMenuRequested: (anchorItem, x, y) => page.showMenu(tile, anchorItem, x, y)
                onSheetRequested: page.showSheet(tile)
            }
        }

        footer: Item {
            width: list.width
            height: 88
            OrvaneText {
                objectName: "sessionsSearching"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 32, 420)
                y: 44
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: ConversationList.searching
                text: qsTr("Searching older conversations…")
                textStyle: "bodyMedium"
                color: OrvaneTheme.tokens.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            OrvaneBusyIndicator {
                objectName: "sessionsMoreLoading"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 14
                size: 20
                delay: 200
                running: ConversationList.loading && ConversationList.count > 0 && !page.pullRefreshing
                visible: running
                Accessible.name: qsTr("Loading conversations")
            }
        }
    }

    // The pull indicator: follows the pull, spins while the refresh it started runs.
    Item {
        objectName: "sessionsPullIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: list.y + 8
        width: 32
        height: 32
        visible: list.visible && (page.pullRefreshing || list.verticalOvershoot < 0)
        opacity: page.pullRefreshing ? 1 : Math.min(1, -list.verticalOvershoot / page.pullThreshold)

        OrvaneGradientBox {
            anchors.fill: parent
            radius: width / 2
            color: OrvaneTheme.components.menuBackground
            borderWidth: 1
            borderColor: OrvaneTheme.components.menuBorder
        }
        OrvaneIcon {
            anchors.centerIn: parent
            visible: !page.pullRefreshing
            name: "refresh"
            size: 18
            rotation: Math.min(1, -list.verticalOvershoot / page.pullThreshold) * 270
            color: OrvaneTheme.tokens.textSecondary
        }
        OrvaneBusyIndicator {
            anchors.centerIn: parent
            size: 18
            strokeWidth: 2
            running: page.pullRefreshing
            visible: running
            Accessible.name: qsTr("Loading conversations")
        }
    }

    OrvaneBusyIndicator {
        objectName: "sessionsFirstLoad"
        anchors.centerIn: parent
        size: 28
        delay: 200
        running: ConversationList.firstLoad
        visible: running
        Accessible.name: qsTr("Loading conversations")
    }

    Column {
        objectName: "sessionsEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: ConversationList.view === "empty"
        spacing: 8

        OrvaneText {
            objectName: "sessionsEmptyText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("No conversations yet.")
            textStyle: "bodyLarge"
            color: OrvaneTheme.tokens.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        OrvaneButton {
            objectName: "sessionsStartConversation"
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "filled"
            iconName: "add"
            text: qsTr("Start a conversation")
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: page.openChat("")
        }
    }

    OrvaneText {
        objectName: "sessionsNoMatch"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: filterField.bottom
        anchors.topMargin: 48
        width: Math.min(parent.width - 32, 420)
        visible: ConversationList.view === "noMatch"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("No matching conversations.")
        textStyle: "bodyLarge"
        color: OrvaneTheme.tokens.textSecondary
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Column {
        objectName: "sessionsErrorState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: ConversationList.view === "error"
        spacing: 12

        OrvaneText {
            objectName: "sessionsErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: ConversationList.error
            textStyle: "bodyMedium"
            color: OrvaneTheme.tokens.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        OrvaneButton {
            objectName: "sessionsRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "outlined"
            iconName: "refresh"
            text: qsTr("Retry")
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: page.refresh()
        }
    }

    NewConversationButton {
        objectName: "sessionsNewConversation"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 16
        anchors.bottomMargin: 16
        visible: ConversationList.view === "list" || ConversationList.view === "noMatch"
        onClicked: page.openChat("")
    }

    OrvaneMenu {
        id: rowMenu
        objectName: "sessionRowMenu"
        title: qsTr("Conversation actions")

        OrvaneMenuItem {
            objectName: "sessionMenuPin"
            iconName: page.actionRow && page.actionRow.pinned ? "pin" : "pin_filled"
            text: page.actionRow && page.actionRow.pinned ? qsTr("Unpin") : qsTr("Pin")
            Accessible.role: Accessible.MenuItem
            Accessible.name: text
            onTriggered: ConversationList.togglePin(page.actionRow.sessionId)
        }
        OrvaneMenuItem {
            objectName: "sessionMenuRename"
            iconName: "edit"
            text: qsTr("Rename")
            Accessible.role: Accessible.MenuItem
            Accessible.name: text
            onTriggered: page.askRename()
        }
        OrvaneMenuItem {
            objectName: "sessionMenuDelete"
            iconName: "delete"
            destructive: true
            text: qsTr("Delete")
            Accessible.role: Accessible.MenuItem
            Accessible.name: text
            onTriggered: page.askDelete()
        }
    }

    SessionActionSheet {
        id: actionSheet
        onRenameChosen: page.askRename()
        onDeleteChosen: page.askDelete()
    }

    RenameSessionDialog {
        id: renameDialog
        onSaved: (sessionId, text) => ConversationList.rename(sessionId, text)
    }

    OrvaneNotice {
        id: notice
        objectName: "sessionsNotice"
    }
}
