import QtQuick
import QtTest
import Orvane.App
import Orvane.Chat

// The chat page's export: the header action and its menu with their names, then a long
// conversation from the kernel saved as Markdown and as HTML, its older pages loaded first.
TestCase {
    id: tc
    name: "ChatExport"
    when: windowShown

    property var app: null

    Component {
        id: appComponent
        OrvaneApp {}
    }

    SignalSpy {
        id: finishedSpy
        target: ConversationExporter
        signalName: "finished"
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
    // The window's root item holds the content and the overlay, where menus live.
    function findVisible(name) {
        return findIn(app.contentItem.parent, item => item.objectName === name && item.visible)
    }
    function waitFor(name, timeout) {
        tryVerify(() => findVisible(name) !== null, timeout || 15000, name + " shown")
        return findVisible(name)
    }

    function initTestCase() {
        app = appComponent.createObject(null, { width: 1280, height: 800 })
        verify(app)
        const agree = waitFor("consent-agree-action")
        mouseClick(waitFor("consent-agree-toggle"))
        tryVerify(() => agree.enabled)
        mouseClick(agree)
        waitFor("loginEmail").text = "member@demo.orvane.test"
        findVisible("loginPassword").text = demoPassword
        const submit = findVisible("loginSubmit")
        tryVerify(() => submit.enabled)
        mouseClick(submit)
        waitFor("conversationListPage", 30000)
        app.openRoute("/chat", exportProbe.seededId)
        tryVerify(() => ChatPageModel.sessionId === exportProbe.seededId && ChatPageModel.rows.count > 0, 30000,
                  "the seeded conversation is open")
    }
    function cleanupTestCase() {
        if (app)
            app.destroy()
    }

    function test_1_headerActionAndMenu() {
        const action = waitFor("chat-export")
        compare(action.Accessible.name, "Export conversation")
        compare(action.Accessible.role, Accessible.Button)
        wait(500)
        mouseClick(action)
        const page = findIn(app.contentItem.parent, item => item.objectName === "chatPage")
        const menu = page.exportMenu
        compare(menu.objectName, "chat-export-menu")
        tryVerify(() => menu.opened, 5000, "the menu opens")
        const markdown = waitFor("chat-export-markdown")
        const html = waitFor("chat-export-html")
        compare(markdown.text, "Markdown…")
        compare(markdown.Accessible.name, "Markdown…")
        compare(markdown.Accessible.role, Accessible.MenuItem)
        compare(html.text, "HTML…")
        compare(html.Accessible.name, "HTML…")
        // Choosing an entry asks where to save, with the conversation's title as the name.
        mouseClick(html)
        tryVerify(() => !menu.visible, 5000, "the menu closes")
        const dialog = page.exportDialog
        tryVerify(() => dialog.visible, 5000, "the save dialog opens")
        // Characters file systems refuse are left out of the name.
        verify(decodeURIComponent(dialog.selectedFile.toString()).endsWith("/Long export & more.html"), dialog.selectedFile)
        dialog.reject()
        tryVerify(() => !dialog.visible, 5000, "the save dialog closes")
    }

    function exportAs(format, name) {
        finishedSpy.clear()
        verify(ConversationExporter.exportTo(format, exportProbe.fileUrl(name), ChatPageModel.title))
        verify(ConversationExporter.busy)
        // A second export while one runs is refused, not queued.
        verify(!ConversationExporter.exportTo(format, exportProbe.fileUrl("second-" + name), ChatPageModel.title))
        tryCompare(finishedSpy, "count", 1, 120000)
        compare(finishedSpy.signalArguments[0][1], "")
        verify(finishedSpy.signalArguments[0][0])
        verify(!ConversationExporter.busy)
        tryCompare(waitFor("chat-notice"), "text", "Conversation exported.")
        compare(exportProbe.read("second-" + name), "")
        return exportProbe.read(name)
    }

    function test_2_markdownHoldsEveryMessage() {
        // Only the newest page is loaded when the page opens.
        tryVerify(() => !ChatPageModel.loadingOlder, 10000)
        const rowsBefore = ChatPageModel.rows.count
        verify(rowsBefore < 100, "rows before the export: " + rowsBefore)
        const text = exportAs("markdown", "long.md")
        verify(text.startsWith("# Long <export> & more\n"), text.slice(0, 80))
        const users = exportProbe.count(text, "(?m)^## You$")
        const answers = exportProbe.count(text, "(?m)^## Assistant$")
        compare(users + answers, exportProbe.seededMessages)
        compare(users, exportProbe.seededMessages / 2)
        // The pages it loaded stay loaded, as if the user had scrolled back.
        verify(ChatPageModel.rows.count > rowsBefore, "rows after the export: " + ChatPageModel.rows.count)
    }

    function test_3_htmlIsSelfContained() {
        const text = exportAs("html", "long.html")
        verify(text.startsWith("<!DOCTYPE html>"))
        verify(text.indexOf("<title>Long &lt;export&gt; &amp; more</title>") > 0)
        compare(exportProbe.count(text, "<section class=\"message (user|assistant)\">"), exportProbe.seededMessages)
        // The seeded answers hold formulas, tables and code.
        verify(exportProbe.count(text, "<svg") > 0, "formulas are SVG")
        verify(text.indexOf("<table") > 0)
        verify(text.indexOf("<pre><code") > 0)
        compare(exportProbe.count(text, "(?i)<script"), 0)
        compare(exportProbe.count(text, "(?i)\\ssrc=[\"']?https?:"), 0)
    }

    function test_4_aFileThatCannotBeWritten() {
        finishedSpy.clear()
        verify(ConversationExporter.exportTo("markdown", exportProbe.fileUrl("no-such-folder/x.md"), ChatPageModel.title))
        tryCompare(finishedSpy, "count", 1, 30000)
        verify(!finishedSpy.signalArguments[0][0])
        verify(finishedSpy.signalArguments[0][1].startsWith("The file could not be saved: "), finishedSpy.signalArguments[0][1])
        tryCompare(waitFor("chat-notice"), "text", finishedSpy.signalArguments[0][1])
    }
}
