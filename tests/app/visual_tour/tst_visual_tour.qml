import QtQuick
import QtTest
import Orvane.App
import Orvane.ThemeKit
import Orvane.Chat
import Orvane.Sessions

// Not a CTest test: the demo agent's charts ("/chart" in an answer, "/toolchart" from a tool) in
// the chat page, saved as PNGs in light and dark, English and Chinese. It runs in the chat flow's
// binary. Run it under Xvfb (as root the web engine needs QTWEBENGINE_DISABLE_SANDBOX=1; without
// it the pictures show the charts' "web content is off" cards):
//   xvfb-run -a -s "-screen 0 1400x900x24" build/tests/app/tst_chat_flow -input tests/app/visual_tour
// Pictures go to $ORVANE_TOUR_OUT (default /tmp/orvane-visual-tour).
TestCase {
    id: tc
    name: "VisualTour"
    when: windowShown

    property var app: null
    readonly property string out: flowProbe.environment("ORVANE_TOUR_OUT") || "/tmp/orvane-visual-tour"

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
                const image = grabImage(app.contentItem)
                image.save(out + "/visual-" + label + "-" + app.width + "-" + theme + "-" + lang + ".png")
            }
        }
        AppearanceModel.themeMode = "dark"
        AppearanceModel.language = "en"
        wait(150)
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

    /// Waits until every interactive visual on screen has said ready or shows its card.
    function waitForVisuals(count) {
        tryVerify(() => {
            const found = []
            const walk = item => {
                if (!item)
                    return
                if (item.objectName === "interactive-visual-inline" && item.visible)
                    found.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(app.contentItem)
            return found.length >= count && found.every(v => v.host.ready || v.failed)
        }, 30000, "the visuals are shown")
    }

    function test_tour() {
        app = appComponent.createObject(null, { width: 1280, height: 800 })
        wait(500)
        signIn()
        mouseClick(waitFor("sessionsStartConversation"))
        waitFor("chat-empty-state")
        tryVerify(() => ChatPageModel.sessionId.length > 0, 20000, "the new conversation is open")

        send("/chart")
        waitForTurnEnd()
        waitForMarkdown()
        waitForVisuals(1)
        shoot("chart")

        send("/toolchart")
        waitForTurnEnd()
        waitForVisuals(2)
        wait(800)
        shoot("toolchart")
        // ORVANE_TOUR_HOLD_MS keeps the screen up, e.g. to read its accessibility tree.
        wait(Number(flowProbe.environment("ORVANE_TOUR_HOLD_MS") || 0))

        app.destroy()
    }
}
