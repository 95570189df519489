import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Chat
import Orvane.Chat.Bubbles
import Orvane.Chat.Composer
import Orvane.Chat.Markdown

// One conversation, read and continued. Everything shown comes from the chat page model; every
// action goes to it.
OrvaneDesktopScaffold {
    id: page
    objectName: "chatPage"

    /// The conversation to open; empty for a new one.
    property string sessionId
    /// The view follows the newest message.
    property bool pinned: true
    property bool showTodos: false
    /// The composer text from before edit mode began; null when not editing.
    property var stashedText: null
    readonly property bool editing: ChatPageModel.editingMessageId.length > 0
    /// The edit-and-regenerate confirmation (for tests and the tour); null until first needed.
    readonly property var editConfirmDialog: editConfirmLoader.item
    /// The export's menu and save dialog (for tests); null until first needed.
    readonly property var exportMenu: exportMenuLoader.item
    readonly property var exportDialog: exportDialogLoader.item
    readonly property bool streaming: ChatPageModel.streaming
    onStreamingChanged: {
        pinToBottom()
        // A finished answer is announced once, not per token.
        if (!streaming) {
            const answer = MarkdownClipboard.readableBeginning(ChatPageModel.latestAnswerText(), 400)
            if (answer.length > 0)
                announcer.text = qsTr("Answer finished: %1").arg(answer)
        }
    }

    signal back()

    property bool _draftsFollowTyping: false
    function keepDraft() {
        if (!_draftsFollowTyping)
            return
        // While a message is being edited, the text from before the edit is what is kept.
        ChatPageModel.saveDraft(page.editing ? (page.stashedText === null ? "" : page.stashedText) : composer.text)
    }

    title: ChatPageModel.title

    leadingActions: [
        OrvaneToolbarIconAction {
            objectName: "chat-back"
            iconName: "back"
            toolTipText: qsTr("Back to conversations")
            onTapped: page.back()
        }
    ]
    trailingActions: [
        OrvaneToolbarIconAction {
            objectName: "chat-todos-toggle"
            visible: ChatPageModel.todos.length > 0
            iconName: "list"
            toolTipText: page.showTodos ? qsTr("Hide todos")
                                        : qsTr("Show todos (%1)").arg(ChatPageModel.todos.length)
            onTapped: page.showTodos = !page.showTodos
        },
        OrvaneToolbarIconAction {
            id: exportAction
            objectName: "chat-export"
            visible: ChatPageModel.hasMessages
            enabled: !ConversationExporter.busy
            iconName: "download"
            toolTipText: qsTr("Export conversation")
            onTapped: page.made(exportMenuLoader).popup(exportAction, 0, exportAction.height)
        }
    ]

    /// The dialogs and menus a page seldom shows are made when first asked for: making them
    /// with every page was a fifth of the time a conversation took to open.
    function made(loader) {
        loader.active = true
        return loader.item
    }

    /// Asks where to save the conversation in `format` ("markdown" or "html").
    function chooseExportFile(format) {
        const dialog = made(exportDialogLoader)
        dialog.format = format
        dialog.selectedFile = dialog.currentFolder + "/"
                + ConversationExporter.suggestedFileName(ChatPageModel.title, format)
        dialog.open()
    }

    /// Jumps to the newest message after the next frame, when the view follows it.
    function pinToBottom() {
        if (!pinned)
            return
        Qt.callLater(() => messageList.jumpToNewest())
    }

    function jumpToLatest() {
        pinned = true
        pinToBottom()
    }

    function send(attachment) {
        const text = composer.text.trim()
        if (!ChatPageModel.sendable(text, attachment))
            return
        if (!page.editing) {
            composer.text = ""
            ChatPageModel.send(text, attachment)
            jumpToLatest()
            return
        }
        const later = ChatPageModel.laterUserMessageCount()
        if (later > 0) {
            const confirm = made(editConfirmLoader)
            confirm.pendingText = text
            confirm.message = qsTr("This removes %1 later messages and regenerates from here.").arg(later)
            confirm.outcome = undefined
            confirm.open()
            return
        }
        ChatPageModel.submitEdit(text)
        jumpToLatest()
    }

    Connections {
        target: ChatPageModel
        function onEditingChanged() {
            if (page.editing) {
                if (page.stashedText === null)
                    page.stashedText = composer.text
                composer.setTextAndCaretEnd(ChatPageModel.messageText(ChatPageModel.editingMessageId))
                composer.focusInput()
            } else {
                composer.setTextAndCaretEnd(page.stashedText === null ? "" : page.stashedText)
                page.stashedText = null
            }
        }
        function onAttentionRequested(sessionId) {
            const window = ApplicationWindow.window
            if (!window)
                return
            window.show()
            window.raise()
            window.requestActivate()
            if (sessionId !== ChatPageModel.sessionId && window.openChat)
                window.openChat(sessionId, true)
        }
        function onOpened() {
            page.pinned = true
            page.pinToBottom()
            // The unsent text of this conversation comes back.
            if (composer.text.length === 0)
                composer.setTextAndCaretEnd(ChatPageModel.draft())
            page._draftsFollowTyping = true
        }
    }

    // At once: a conversation whose newest page was fetched while the page was being built is
    // then in the page's first frame.
    Component.onCompleted: ChatPageModel.open(page.sessionId)
    // The composer has focus whenever the page is the one shown. A page pushed without a
    // transition is activated before it is shown, when it cannot take focus yet.
    StackView.onActivated: Qt.callLater(composer.focusInput)

    body: Item {
        id: bodyArea

        // The text field claims Ctrl+N before the window's shortcut sees it; the key press it
        // leaves unused arrives here.
        Keys.onPressed: event => {
            if (event.key === Qt.Key_N && (event.modifiers & Qt.ControlModifier)) {
                const window = ApplicationWindow.window
                if (window && window.newConversation)
                    window.newConversation()
                event.accepted = true
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            ChatConnectivityBanner {
                Layout.fillWidth: true
                kind: ChatPageModel.bannerKind
                text: ChatPageModel.bannerText
                retry: ChatPageModel.bannerRetry
                onRetryRequested: ChatPageModel.retry()
            }

            ProgressBar {
                objectName: "chat-loading-older"
                Layout.fillWidth: true
                Layout.preferredHeight: 2
                visible: ChatPageModel.loadingOlder || ConversationExporter.busy
                indeterminate: true
                Accessible.name: ConversationExporter.busy ? ConversationExporter.progressText : qsTr("Loading older messages")
                background: Item { implicitHeight: 2 }
                contentItem: Item {
                    id: track
                    implicitHeight: 2
                    clip: true
                    Rectangle {
                        width: track.width / 3
                        height: 2
                        color: OrvaneTheme.scheme.primary
                        NumberAnimation on x {
                            running: ChatPageModel.loadingOlder || ConversationExporter.busy
                            loops: Animation.Infinite
                            from: -track.width / 3
                            to: track.width
                            duration: 1200
                        }
                    }
                }
            }

            Loader {
                Layout.fillWidth: true
                Layout.preferredHeight: 200
                active: ChatPageModel.todos.length > 0 && page.showTodos
                visible: active
                sourceComponent: Component {
                    TodoList {
                        objectName: "chat-todo-panel"
                        todos: ChatPageModel.todos
                    }
                }
            }

            ChatMessageList {
                id: messageList
                onVisualHeightChanged: page.pinToBottom()
                Layout.fillWidth: true
                Layout.fillHeight: true
                rows: ChatPageModel.rows
                onPinnedChanged: page.pinned = messageList.pinned
                onEditRequested: id => ChatPageModel.beginEdit(id)
            }

            ComplianceDisclaimerBar {
                Layout.fillWidth: true
                onExpandRequested: page.made(disclaimerLoader).open()
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: OrvaneTheme.tokens.hairline
            }

            ComposerBox {
                id: composer
                objectName: "chat-composer"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
                Layout.bottomMargin: 16
                streaming: ChatPageModel.streaming
                editing: page.editing
                editPreview: page.editing ? ChatPageModel.messageText(ChatPageModel.editingMessageId) : ""
                onSendRequested: attachment => page.send(attachment)
                onCancelRequested: ChatPageModel.cancel()
                onCancelEditRequested: ChatPageModel.cancelEdit()
                onEditLastRequested: ChatPageModel.beginEditLast()
                onNoticeRequested: text => notice.show(text)
                onTextChanged: page.keepDraft()
            }
        }

        OrvaneButton {
            id: jumpButton
            objectName: "chat-jump-latest"
            visible: !page.pinned && ChatPageModel.hasMessages && !page.editing
            variant: "outlined"
            iconName: "expand_more"
            toolTipText: qsTr("Jump to latest")
            Accessible.name: toolTipText
            width: 40
            height: 40
            anchors.right: parent.right
            anchors.rightMargin: 16
            // 16 px above the end of the message list, clear of the disclaimer bar and the
            // composer whatever their height (a fixed 96 px from the bottom covered the
            // disclaimer's button once the composer grew).
            y: messageList.y + messageList.height - height - 16
            background: Rectangle {
                radius: 20
                color: OrvaneTheme.scheme.surface
                border.color: OrvaneTheme.tokens.hairline
                border.width: 1
            }
            onClicked: page.jumpToLatest()
        }
    }

    // A waiting approval or question is a modal over the page while it waits; it takes the
    // focus when it comes and gives it back to the composer when answered.
    Loader {
        id: approvalLoader
        anchors.fill: parent
        active: ChatPageModel.permissionRequest.requestId !== undefined
        onActiveChanged: if (!active) composer.focusInput()
        sourceComponent: Component {
            ToolApprovalModal {
                id: approval
                objectName: "chat-approval"
                anchors.fill: parent
                readonly property var request: ChatPageModel.permissionRequest
                visible: request.requestId !== undefined
                toolName: request.toolName || ""
                input: request.input || ({})
                agentId: request.agentId || ""
                onVisibleChanged: errorText = ""
                onDecided: (decision, persistAs) => {
                    if (!ChatPageModel.respondPermission(decision, persistAs))
                        errorText = qsTr("Not connected: your answer was not sent. Try again when the connection is back.")
                }
            }
        }
    }

    Loader {
        id: questionLoader
        anchors.fill: parent
        active: ChatPageModel.questionRequest.requestId !== undefined
        onActiveChanged: if (!active) composer.focusInput()
        sourceComponent: Component {
            QuestionModal {
                id: question
                objectName: "chat-question"
                anchors.fill: parent
                readonly property var request: ChatPageModel.questionRequest
                visible: request.requestId !== undefined
                questions: request.questions || []
                onVisibleChanged: errorText = ""
                onSubmitted: answers => {
                    if (!ChatPageModel.respondQuestion(answers))
                        errorText = qsTr("Not connected: your answer was not sent. Try again when the connection is back.")
                }
                onSkipped: {
                    if (!ChatPageModel.respondQuestion({}))
                        errorText = qsTr("Not connected: your answer was not sent. Try again when the connection is back.")
                }
            }
        }
    }

    Loader {
        id: editConfirmLoader
        anchors.fill: parent
        active: false
        sourceComponent: Component {
            ConfirmDialog {
                objectName: "chat-edit-confirm"
                property string pendingText
                title: qsTr("Edit and regenerate?")
                cancelLabel: qsTr("Cancel")
                confirmLabel: qsTr("Save")
                onFinished: outcome => {
                    if (outcome !== true)
                        return
                    ChatPageModel.submitEdit(pendingText)
                    page.jumpToLatest()
                }
            }
        }
    }

    Loader {
        id: disclaimerLoader
        anchors.fill: parent
        active: false
        sourceComponent: Component {
            ComplianceDisclaimerSheet {}
        }
    }

    // Read by assistive technology when its name changes.
    Item {
        id: announcer
        objectName: "chat-announcer"
        property string text
        width: 1
        height: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.description: qsTr("Latest answer")
    }

    Loader {
        id: exportMenuLoader
        active: false
        sourceComponent: Component {
            OrvaneMenu {
                objectName: "chat-export-menu"
                title: qsTr("Export conversation")
                OrvaneMenuItem {
                    objectName: "chat-export-markdown"
                    text: qsTr("Markdown…")
                    onTriggered: page.chooseExportFile("markdown")
                }
                OrvaneMenuItem {
                    objectName: "chat-export-html"
                    text: qsTr("HTML…")
                    onTriggered: page.chooseExportFile("html")
                }
            }
        }
    }

    Loader {
        id: exportDialogLoader
        active: false
        sourceComponent: Component {
            FileDialog {
                objectName: "chat-export-dialog"
                property string format: "markdown"
                title: qsTr("Export conversation")
                fileMode: FileDialog.SaveFile
                acceptLabel: qsTr("Save")
                currentFolder: ConversationExporter.startFolder()
                defaultSuffix: format === "html" ? "html" : "md"
                nameFilters: format === "html" ? [qsTr("HTML page (*.html)")] : [qsTr("Markdown (*.md)")]
                onAccepted: ConversationExporter.exportTo(format, selectedFile, ChatPageModel.title)
            }
        }
    }

    Connections {
        target: ConversationExporter
        function onProgressChanged() {
            if (ConversationExporter.progressText.length > 0)
                notice.show(ConversationExporter.progressText)
        }
        function onFinished(ok, error) {
            notice.show(ok ? qsTr("Conversation exported.") : error)
        }
    }

    OrvaneNotice {
        id: notice
        objectName: "chat-notice"
    }
}
