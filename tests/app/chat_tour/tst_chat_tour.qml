import QtQuick
import QtTest
import Orvane.App
import Orvane.ThemeKit
import Orvane.Chat
import Orvane.Sessions

// Not a CTest test: a walk through the chat screens that saves a PNG of each state, in light and
// dark, English and Chinese, at 1280 x 800 and 600 x 800. It runs in the chat flow's binary,
// whose kernel it can stop and start. Run it under Xvfb:
//   xvfb-run -a -s "-screen 0 1400x900x24" build/tests/app/tst_chat_flow -input tests/app/chat_tour
// Pictures go to $ORVANE_TOUR_OUT (default /tmp/orvane-chat-tour).
TestCase {
    id: tc
    name: "ChatTour"
    when: windowShown

    property var app: null
    readonly property string out: flowProbe.environment("ORVANE_TOUR_OUT") || "/tmp/orvane-chat-tour"

    Component {
        id: appComponent
        OrvaneApp {}
    }

    // Whether a turn streamed since the last send: a fast turn can start and end between two polls.
    property bool sawStreaming: false
    Connections {
        target: ChatPageModel
        function onStateChanged() {
            if (ChatPageModel.streaming)
                tc.sawStreaming = true
        }
    }

    function findIn(item, test) {
        if (!item)
            return null
        if (test(item))
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findIn(item.children[i], test)
            if (found)
                return found
        }
        return null
    }
    function findVisible(name) {
        // The window's root item holds the content and the overlay, where popups live.
        return findIn(app.contentItem.parent, item => item.objectName === name && item.visible)
    }
    function waitFor(name, timeout) {
        tryVerify(() => findVisible(name) !== null, timeout || 20000, name + " shown")
        return findVisible(name)
    }
    function shoot(label) {
        // Page transitions settle first.
        wait(700)
        for (const theme of ["dark", "light"]) {
            AppearanceModel.themeMode = theme
            for (const lang of ["en", "zh"]) {
                AppearanceModel.language = lang
                // A new font or colours write the answers again, a few paragraphs a frame.
                wait(600)
                const name = "chat-" + label + "-" + app.width + "-" + theme + "-" + lang
                const writing = proseItems(app.contentItem, []).filter(t => !t.complete).length
                if (writing > 0)
                    console.warn(name + ": " + writing + " prose blocks still being written at the grab")
                const image = grabImage(app.contentItem)
                image.save(out + "/" + name + ".png")
                blankBlocks = blankBlocks.concat(blankProseIn(image).map(b => name + ": " + b))
            }
        }
        AppearanceModel.themeMode = "dark"
        AppearanceModel.language = "en"
        wait(150)
    }
    // Prose blocks on screen whose text is written but not drawn.
    property var blankBlocks: []
    function proseItems(item, found) {
        if (item.objectName === "markdownBlock_prose" && item.item && item.visible)
            found.push(item.item)
        for (let i = 0; i < item.children.length; ++i)
            proseItems(item.children[i], found)
        return found
    }
    function blankProseIn(image) {
        const blank = []
        const list = findVisible("chat-message-list")
        if (!list)
            return blank
        const view = list.mapToItem(app.contentItem, 0, 0, list.width, list.height)
        for (const text of proseItems(list.contentItem, [])) {
            if (text.length === 0 || !text.complete)
                continue
            const r = text.mapToItem(app.contentItem, 0, 0, text.width, text.height)
            const top = Math.max(view.y, r.y) + 2
            const bottom = Math.min(view.y + view.height, r.y + r.height) - 2
            if (bottom - top < 12)
                continue
            // Glyph edges are sharp steps between neighbouring pixels; a backdrop's gradient is not.
            let ink = false
            for (let y = Math.floor(top); y < bottom && !ink; y += 2) {
                let before = image.pixel(Math.floor(r.x), y)
                for (let x = Math.floor(r.x) + 1; x < Math.min(r.x + r.width, image.width) && !ink; ++x) {
                    const pixel = image.pixel(x, y)
                    ink = Math.abs(pixel.r - before.r) + Math.abs(pixel.g - before.g) + Math.abs(pixel.b - before.b) > 0.3
                    before = pixel
                }
            }
            if (!ink)
                blank.push("blank prose at y " + Math.round(top) + "-" + Math.round(bottom) + " (" + text.length + " characters)")
        }
        return blank
    }
    function send(text) {
        const composer = waitFor("chat-composer")
        composer.text = text
        sawStreaming = false
        composer.send()
        tryVerify(() => sawStreaming, 30000, "the turn starts: " + text)
    }
    function waitForTurnEnd() {
        tryVerify(() => !ChatPageModel.streaming, 60000, "the turn ends")
        wait(300)
    }
    /// Waits until every Markdown block on screen is written (formulas typeset).
    function waitForMarkdown() {
        tryVerify(() => {
            const open = []
            const walk = item => {
                if (!item)
                    return
                if (item.objectName === "markdownBlock_prose" && item.item && !item.item.complete)
                    open.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(app.contentItem)
            return open.length === 0
        }, 30000, "the answers are written")
    }
    function lastUserId() {
        const rows = ChatPageModel.rows
        for (let i = 0; i < rows.count; ++i) {
            if (rows.data(rows.index(i, 0), 257) === "user")
                return rows.data(rows.index(i, 0), 259).id
        }
        return ""
    }

    function initTestCase() {
        verify(flowProbe.makePath(out), "cannot make " + out)
    }

    function signIn() {
        // A second window finds the account still signed in.
        tryVerify(() => findVisible("consent-agree-action") !== null || findVisible("loginEmail") !== null
                        || findVisible("conversationListPage") !== null, 20000)
        if (findVisible("conversationListPage"))
            return
        const agree = findVisible("consent-agree-action")
        if (agree) {
            mouseClick(waitFor("consent-agree-toggle"))
            tryVerify(() => agree.enabled)
            mouseClick(agree)
        }
        waitFor("loginEmail").text = "member@demo.orvane.test"
        findVisible("loginPassword").text = demoPassword
        const submit = findVisible("loginSubmit")
        tryVerify(() => submit.enabled)
        mouseClick(submit)
        waitFor("conversationListPage")
    }

    function test_tour() {
        for (const width of [1280, 600]) {
            app = appComponent.createObject(null, { width: width, height: 800 })
            wait(500)
            signIn()
            if (width === 1280) {
                waitFor("sessionsEmptyState")
                shoot("list-empty")
            }
            mouseClick(waitFor(width === 1280 ? "sessionsStartConversation" : "sessionsNewConversation"))
            waitFor("chat-empty-state")
            tryVerify(() => ChatPageModel.sessionId.length > 0, 20000, "the new conversation is open")
            shoot("empty")

            // Streaming: the reasoning fold is open while the answer grows.
            send("/slow tour")
            wait(1200)
            shoot("streaming")
            waitForTurnEnd()

            // A long answer with math, tables and code, at its end and scrolled to its top.
            send("/markdown")
            waitForTurnEnd()
            waitForMarkdown()
            shoot("markdown-end")
            const list = waitFor("chat-message-list")
            list.contentY = list.contentY - 700
            wait(800)
            waitForMarkdown()
            shoot("markdown-middle")
            // The newest message is at the list's beginning: scrolled to its end, the oldest
            // shows and the jump button takes the reader back.
            list.positionViewAtEnd()
            wait(300)
            mouseClick(waitFor("chat-jump-latest", 10000))
            wait(800)

            // A tool that asks first: its group streams behind the approval.
            send("/permission")
            waitFor("approval-allowOnce", 30000)
            shoot("approval")
            mouseClick(findVisible("approval-allowOnce"))
            waitForTurnEnd()

            send("/question")
            waitFor("q-chip-0-0", 30000)
            shoot("question")
            mouseClick(findVisible("q-chip-0-0"))
            const submit = waitFor("question-submit")
            if (!submit.enabled) {
                const skip = findVisible("question-skip")
                if (skip)
                    mouseClick(skip)
            } else {
                mouseClick(submit)
            }
            tryVerify(() => findVisible("question-submit") === null, 20000, "the question closes")
            waitForTurnEnd()

            // A finished turn folds its tools.
            send("/tool")
            waitForTurnEnd()
            shoot("working-fold")

            ChatPageModel.beginEdit(lastUserId())
            tryVerify(() => ChatPageModel.editingMessageId.length > 0)
            shoot("edit-mode")
            ChatPageModel.cancelEdit()
            tryVerify(() => ChatPageModel.editingMessageId === "")

            // The server goes away: the banner says so until it is back.
            kernel.stop()
            tryVerify(() => ChatPageModel.bannerKind !== "none", 20000, "the banner shows")
            shoot("banner")
            verify(kernel.start())
            tryVerify(() => ChatPageModel.bannerKind === "none", 60000, "the banner goes")
            tryVerify(() => flowProbe.liveState() === "authed", 30000)

            // Back on the list, the conversation pinned.
            const sessionId = ChatPageModel.sessionId
            mouseClick(waitFor("chat-back"))
            waitFor("sessionTile_" + sessionId)
            ConversationList.togglePin(sessionId)
            tryVerify(() => findIn(findVisible("sessionTile_" + sessionId),
                                   item => item.objectName === "sessionTilePin" && item.visible) !== null, 20000)
            shoot("list-pinned")

            app.destroy()
            wait(300)
        }
        compare(blankBlocks, [], "every prose block on screen is drawn")
    }
}
