import QtQuick
import QtTest
import Orvane.App
import Orvane.Chat

// A whole conversation in the app against the local kernel: sign in, an empty list, a new
// conversation with tools, an approval and a question, back to the list, reopen it, edit the
// first message with the confirmation, the kernel restarts in the middle of a turn, then the
// conversation is renamed, pinned and deleted from the list.
TestCase {
    id: tc
    name: "ChatFlow"
    when: windowShown

    property var app: null

    // Whether a turn streamed since the last send: a fast turn can start and end between two polls.
    property bool sawStreaming: false
    Connections {
        target: ChatPageModel
        function onStateChanged() {
            if (ChatPageModel.streaming)
                tc.sawStreaming = true
        }
    }

    Component {
        id: appComponent
        OrvaneApp {}
    }

    function findIn(item, test) {
        if (!item)
            return null
        if (test(item))
            return item
        const kids = item.children
        for (let i = 0; i < kids.length; ++i) {
            const found = findIn(kids[i], test)
            if (found)
                return found
        }
        return null
    }
    function find(name) { return findIn(app.contentItem, item => item.objectName === name) }
    function findAll(prefix) {
        const out = []
        const walk = item => {
            if (!item)
                return
            if (item.objectName.startsWith(prefix) && item.visible)
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        // The window's root item holds the content and the overlay, where popups (dialogs,
        // menus) live.
        walk(app.contentItem.parent)
        return out
    }
    function findVisible(name) {
        const all = findAll(name).filter(item => item.objectName === name)
        return all.length > 0 ? all[0] : null
    }
    function waitFor(name, timeout) {
        tryVerify(() => findVisible(name) !== null, timeout || 15000, name + " shown")
        return findVisible(name)
    }
    // Past the double-click interval, so the next click is a click of its own.
    function settle() { wait(500) }

    function initTestCase() {
        app = appComponent.createObject(null, { width: 1280, height: 800 })
        verify(app)
    }
    function cleanupTestCase() {
        if (app)
            app.destroy()
    }

    function send(text) {
        const composer = waitFor("chat-composer", 30000)
        composer.text = text
        sawStreaming = false
        composer.send()
    }
    function waitForTurnEnd() {
        tryVerify(() => sawStreaming, 30000, "the turn starts")
        tryVerify(() => !ChatPageModel.streaming, 60000, "the turn ends")
    }

    function test_1_signInToAnEmptyList() {
        const agree = waitFor("consent-agree-action")
        mouseClick(waitFor("consent-agree-toggle"))
        tryVerify(() => agree.enabled)
        mouseClick(agree)
        waitFor("loginEmail").text = "member@demo.orvane.test"
        find("loginPassword").text = demoPassword
        const submit = find("loginSubmit")
        tryVerify(() => submit.enabled)
        mouseClick(submit)
        waitFor("conversationListPage")
        waitFor("sessionsEmptyState")
    }

    function test_2_aConversationWithToolsApprovalAndQuestion() {
        settle()
        mouseClick(waitFor("sessionsStartConversation"))
        waitFor("chatPage")
        waitFor("chat-empty-state")
        tryVerify(() => ChatPageModel.sessionId.length > 0, 15000, "the new conversation is open")
        send("/demo")

        tryVerify(() => ChatPageModel.rows.count > 0, 20000, "the message is shown")
        tryVerify(() => ChatPageModel.streaming, 20000, "the turn streams")
        const allow = waitFor("approval-allowOnce", 30000)
        mouseClick(allow)
        tryVerify(() => findVisible("approval-allowOnce") === null, 10000, "the approval closes")

        const chip = waitFor("q-chip-0-0", 30000)
        // Past the double-click interval since the approval's click, so this is a click of its own.
        wait(450)
        mouseClick(chip)
        tryVerify(() => chip.selected, 5000, "the chip is chosen")
        const free = findAll("q-text-")
        verify(free.length > 0, "a free-text question")
        // Keys go to the focused window: make it the app's.
        app.requestActivate()
        tryVerify(() => app.active, 10000, "the app's window is active")
        free[0].forceActiveFocus()
        for (const c of "none")
            keyClick(c)
        tryCompare(free[0], "text", "none")
        const submit = waitFor("question-submit")
        tryVerify(() => submit.enabled)
        mouseClick(submit)
        tryVerify(() => findVisible("question-submit") === null, 10000, "the question closes")

        waitForTurnEnd()
        // A finished turn folds its activity under the user's message.
        tryVerify(() => rowKinds().indexOf("working") >= 0 && rowKinds().indexOf("toolRun") < 0, 10000,
                  "the working fold replaces the tool groups: " + rowKinds().join(","))
        verify(ChatPageModel.todos.length > 0, "the agent's to-do list arrived")
        mouseClick(waitFor("chat-todos-toggle"))
        waitFor("chat-todo-panel")
    }

    function test_3_backToTheListAndReopen() {
        const sessionId = ChatPageModel.sessionId
        verify(sessionId.length > 0)
        mouseClick(waitFor("chat-back"))
        const tile = waitFor("sessionTile_" + sessionId, 20000)
        tryVerify(() => findIn(tile, item => item.objectName === "sessionTileSubtitle" && item.text === "/demo") !== null
                        || findIn(tile, item => item.objectName === "sessionTileTitle" && item.text === "/demo") !== null,
                  20000, "the first prompt is listed")
        settle()
        mouseClick(tile)
        waitFor("chatPage")
        tryVerify(() => ChatPageModel.sessionId === sessionId && ChatPageModel.rows.count > 0, 20000, "reopened")
    }

    function test_3b_backAndStraightIntoAConversationAgain() {
        // The page that goes back must not linger beside the next one: both would follow the
        // one page model, and the lingering one crashed the app building rows as it went.
        const sessionId = ChatPageModel.sessionId
        for (let round = 0; round < 3; ++round) {
            mouseClick(waitFor("chat-back"))
            app.openRoute("/chat", sessionId)
            // The page comes once the conversation's newest page is here (150 ms at most).
            tryVerify(() => findAll("chatPage").filter(item => item.objectName === "chatPage").length === 1, 5000,
                      "one chat page")
            tryVerify(() => ChatPageModel.sessionId === sessionId && ChatPageModel.rows.count > 0, 20000, "reopened")
            compare(findAll("chatPage").filter(item => item.objectName === "chatPage").length, 1)
            tryVerify(() => { const field = findVisible("composer-field"); return field && field.activeFocus }, 5000,
                      "the composer has focus")
            wait(100)
        }
        // And the list is there to go back to.
        mouseClick(waitFor("chat-back"))
        waitFor("conversationListPage")
        app.openRoute("/chat", sessionId)
        tryVerify(() => ChatPageModel.sessionId === sessionId && ChatPageModel.rows.count > 0, 20000, "reopened")
    }

    function test_3c_theJumpButtonStaysClearOfTheDisclaimer() {
        const list = waitFor("chat-message-list")
        tryVerify(() => list.contentHeight > list.height, 5000, "the conversation is taller than the list")
        list.positionViewAtEnd()
        const jump = waitFor("chat-jump-latest", 5000)
        const info = waitFor("compliance-disclaimer-info")
        const jumpBottom = jump.mapToItem(null, 0, jump.height).y
        verify(jumpBottom <= info.mapToItem(null, 0, 0).y,
               "the jump button ends at " + jumpBottom + ", the disclaimer's button starts at " + info.mapToItem(null, 0, 0).y)
        mouseClick(jump)
        tryVerify(() => findVisible("chat-jump-latest") === null, 5000, "back at the latest message")
    }

    function test_4_editTheFirstMessageWithTheConfirmation() {
        send("one more")
        waitForTurnEnd()
        // Editing the first user message: a later message exists, so the confirmation shows.
        ChatPageModel.beginEdit(firstUserId())
        tryVerify(() => ChatPageModel.editingMessageId.length > 0)
        const composer = waitFor("chat-composer", 30000)
        compare(composer.text, "/demo")
        composer.text = "/todo"
        compare(ChatPageModel.laterUserMessageCount(), 1)
        sawStreaming = false
        composer.send()
        const dialog = waitFor("chatPage").editConfirmDialog
        tryVerify(() => dialog.opened, 10000, "the confirmation opens")
        compare(dialog.title, "Edit and regenerate?")
        compare(dialog.message, "This removes 1 later messages and regenerates from here.")
        wait(300)
        mouseClick(dialog.confirmButton)
        waitForTurnEnd()
        tryVerify(() => ChatPageModel.editingMessageId === "")
        compare(composer.text, "")
    }

    /// The kinds of the rows, oldest first.
    function rowKinds() {
        const rows = ChatPageModel.rows
        const kinds = []
        for (let i = rows.count - 1; i >= 0; --i)
            kinds.push(rows.data(rows.index(i, 0), 257))
        return kinds
    }

    function firstUserId() {
        const rows = ChatPageModel.rows
        for (let i = rows.count - 1; i >= 0; --i) {
            const kind = rows.data(rows.index(i, 0), 257)
            if (kind === "user")
                return rows.data(rows.index(i, 0), 259).id
        }
        return ""
    }

    function test_5_theKernelRestartsDuringATurn() {
        send("/slow please")
        tryVerify(() => ChatPageModel.streaming, 30000, "the slow turn streams")
        wait(800)
        kernel.stop()
        tryVerify(() => ChatPageModel.bannerKind === "progress" && ChatPageModel.bannerText === "Reconnecting…",
                  15000, "Reconnecting… shows")
        waitFor("chat-connectivity-banner")
        verify(kernel.start())
        tryVerify(() => ChatPageModel.bannerKind === "none", 60000, "the banner goes")
        tryVerify(() => flowProbe.liveState() === "authed", 30000)
        // Still signed in, and the message and the partial answer are still there.
        verify(findVisible("chatPage") !== null)
        tryVerify(() => !ChatPageModel.streaming, 30000)
        verify(findAll("user-bubble").length >= 2)
    }

    /// Opens a row's menu with its button, as a user would, and returns the page.
    function openRowMenu(sessionId) {
        const page = waitFor("conversationListPage")
        const tile = waitFor("sessionTile_" + sessionId, 20000)
        // Past the double-click interval, so this click is a click of its own.
        wait(450)
        mouseClick(tile.moreButton)
        tryCompare(page.rowMenu, "opened", true)
        wait(450)
        return page
    }
    function menuItem(page, name) {
        for (let i = 0; i < page.rowMenu.count; ++i) {
            if (page.rowMenu.itemAt(i).objectName === name)
                return page.rowMenu.itemAt(i)
        }
        return null
    }

    function test_6_renamePinAndDeleteFromTheList() {
        const sessionId = ChatPageModel.sessionId
        verify(sessionId.length > 0)
        mouseClick(waitFor("chat-back"))

        let page = openRowMenu(sessionId)
        mouseClick(menuItem(page, "sessionMenuRename"))
        tryCompare(page.renameDialog, "opened", true)
        const field = waitFor("renameSessionField")
        field.text = "Flow renamed"
        wait(450)
        mouseClick(waitFor("renameSessionSave"))
        tryVerify(() => findIn(waitFor("sessionTile_" + sessionId), item => item.objectName === "sessionTileTitle"
                                   && item.text === "Flow renamed") !== null, 20000, "the new title is listed")

        page = openRowMenu(sessionId)
        mouseClick(menuItem(page, "sessionMenuPin"))
        tryVerify(() => {
            const t = findVisible("sessionTile_" + sessionId)
            return t !== null && findIn(t, item => item.objectName === "sessionTilePin" && item.visible) !== null
        }, 20000, "the row shows its pin")

        page = openRowMenu(sessionId)
        mouseClick(menuItem(page, "sessionMenuDelete"))
        tryVerify(() => page.confirmDialog !== null && page.confirmDialog.opened, 10000, "the delete confirmation opens")
        compare(page.confirmDialog.title, "Delete conversation?")
        wait(450)
        mouseClick(page.confirmDialog.confirmButton)
        tryVerify(() => findVisible("sessionTile_" + sessionId) === null, 20000, "the row is gone")
        waitFor("sessionsEmptyState", 20000)
    }
}
