import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.App
import Orvane.Auth

// The root view: theme, language and the two named routes; its home is the chain of gates.
ApplicationWindow {
    id: window
    objectName: "orvaneAppWindow"
    title: "Orvane"
    width: 1280
    height: 800
    minimumWidth: 720
    minimumHeight: 560
    visible: true
    color: OrvaneTheme.tokens.canvasStart

    Binding {
        target: OrvaneTheme
        property: "dark"
        value: AppearanceModel.dark
    }
    Binding {
        target: OrvaneTheme
        property: "chineseText"
        value: AppearanceModel.chinese
    }

    readonly property bool signedIn: AuthModel.status === "signedIn"
    onSignedInChanged: {
        // Signing out closes every page opened over the gates.
        if (!signedIn && routes.depth > 1)
            routes.pop(null, StackView.Immediate)
    }

    /// Opens a named route ("/chat", "/admin") on top of the gates; "/chat" takes the session id
    /// to open (empty for a new conversation). A page is loaded by address when first opened, so
    /// starting does not load it.
    function openRoute(name, argument) {
        if (name === "/chat") {
            openChat(argument || "", false)
            return
        }
        // The administration page comes in the library of the chat screens, loaded on first use.
        if (name !== "/admin" || !ChatScreens.load())
            return
        routes.push("qrc:/Orvane/Admin/AdminPage.qml")
    }

    /// Pushes a page (by address) over the gates; the page pops itself with its back action.
    function pushPage(url, properties) {
        return routes.push(url, properties || {})
    }

    /// A transient notice at the top of the window.
    function showNotice(message, title) {
        appNotice.show(message, undefined, title)
    }

    /// The chat page for `sessionId`; with `replace` it takes the place of the page on top.
    /// Chat pages come and go without a transition: every chat page follows the one page
    /// model, so a page sliding out would still build the rows of the conversation opened
    /// next (that crashed the app), and a back pressed while a page slid in left the shell
    /// hidden beneath it.
    function openChat(sessionId, replace) {
        // The conversation's newest page is asked for first, and the page is built when it is
        // here (or after 150 ms at most): the page's first frame then shows the messages,
        // instead of an empty page first and the messages a frame or two later. Not the first
        // chat page of the run: its first frame is slow to draw, so it goes first and the
        // answer comes while it is drawn.
        const prefetching = sessionId && ChatScreens.prefetchConversation(sessionId)
        if (prefetching && ChatScreens.isLoaded()) {
            chatOpening.pending = { sessionId: sessionId, replace: replace }
            chatOpening.restart()
            return
        }
        showChat(sessionId, replace)
    }

    Timer {
        id: chatOpening
        interval: 150
        property var pending: null
        function go() {
            const next = pending
            pending = null
            stop()
            if (next && window.signedIn)
                window.showChat(next.sessionId, next.replace)
        }
        onTriggered: go()
    }
    Connections {
        target: ChatScreens
        function onConversationPrefetched(sessionId) {
            if (chatOpening.pending && chatOpening.pending.sessionId === sessionId)
                chatOpening.go()
        }
    }

    function showChat(sessionId, replace) {
        // The chat screens are loaded the first time a chat page opens.
        if (!ChatScreens.load())
            return
        const url = "qrc:/Orvane/Chat/ChatPage.qml"
        const properties = { sessionId: sessionId }
        const page = replace ? routes.replace(routes.currentItem, url, properties, StackView.Immediate)
                             : routes.push(url, properties, StackView.Immediate)
        if (page)
            page.back.connect(() => routes.pop(StackView.Immediate))
    }

    /// Ctrl+N: a new conversation, from the shell or in place of the conversation on screen.
    function newConversation() {
        const top = routes.currentItem
        openChat("", top && top.objectName === "chatPage")
    }

    Connections {
        target: AppNoticesModel
        function onNoticeRequested(title, message) {
            appNotice.show(message, undefined, title)
        }
    }

    Shortcut {
        sequences: ["Ctrl+N"]
        enabled: window.signedIn
        onActivated: window.newConversation()
    }

    StackView {
        id: routes
        objectName: "rootRoutes"
        anchors.fill: parent
        initialItem: RootGates {}
    }

    OrvaneNotice {
        id: appNotice
        objectName: "appNotice"
        atTop: true
        duration: 4000
    }
}
