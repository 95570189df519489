import QtQuick
import QtTest
import Orvane.App
import Orvane.ThemeKit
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
        if (exportProbe.keepFolder())
            grabImage(app.contentItem.parent).save(exportProbe.keepFolder() + "/menu-en.png")
        // The same in Chinese.
        AppearanceModel.language = "zh"
        tryCompare(action.Accessible, "name", "导出对话")
        tryCompare(html, "text", "HTML…")
        wait(300)
        if (exportProbe.keepFolder())
            grabImage(app.contentItem.parent).save(exportProbe.keepFolder() + "/menu-zh.png")
        AppearanceModel.language = "en"
        tryCompare(action.Accessible, "name", "Export conversation")
        // Choosing an entry asks where to save, with the conversation's title as the name.
        mouseClick(html)
        tryVerify(() => !menu.visible, 5000, "the menu closes")
        const dialog = page.exportDialog
        tryVerify(() => dialog.visible, 5000, "the save dialog opens")
        // Characters file systems refuse are left out of the name.
        verify(decodeURIComponent(dialog.selectedFile.toString()).endsWith("/Long export & more.html"), dialog.selectedFile)
        if (exportProbe.keepFolder()) {
            wait(300)
            grabImage(app.contentItem.parent).save(exportProbe.keepFolder() + "/dialog.png")
        }
        dialog.reject()
        tryVerify(() => !dialog.visible, 5000, "the save dialog closes")
    }

    property bool sawStreaming: false
    Connections {
        target: ChatPageModel
        function onStateChanged() {
            if (ChatPageModel.streaming)
                tc.sawStreaming = true
        }
    }
    function send(text) {
        const composer = waitFor("chat-composer", 30000)
        composer.text = text
        sawStreaming = false
        composer.send()
        // A fast turn can start and end between two polls.
        tryVerify(() => sawStreaming, 30000, "the turn starts")
        tryVerify(() => !ChatPageModel.streaming, 60000, "the turn ends")
    }

    function exportAs(format, name) {
        finishedSpy.clear()
        verify(ConversationExporter.exportTo(format, exportProbe.fileUrl(name), ChatPageModel.title))
        tryCompare(finishedSpy, "count", 1, 120000)
        compare(finishedSpy.signalArguments[0][1], "")
        verify(finishedSpy.signalArguments[0][0])
        verify(!ConversationExporter.busy)
        tryCompare(waitFor("chat-notice"), "text", "Conversation exported.")
        return exportProbe.read(name)
    }

    function test_2_markdownHoldsEveryMessage() {
        // Only the newest page is loaded when the page opens.
        tryVerify(() => !ChatPageModel.loadingOlder, 10000)
        const rowsBefore = ChatPageModel.rows.count
        verify(rowsBefore < 100, "rows before the export: " + rowsBefore)
        finishedSpy.clear()
        verify(ConversationExporter.exportTo("markdown", exportProbe.fileUrl("long.md"), ChatPageModel.title))
        // Older pages are on their way: a second export meanwhile is refused, not queued.
        verify(ConversationExporter.busy)
        verify(!ConversationExporter.exportTo("markdown", exportProbe.fileUrl("second.md"), ChatPageModel.title))
        tryCompare(finishedSpy, "count", 1, 120000)
        verify(finishedSpy.signalArguments[0][0], finishedSpy.signalArguments[0][1])
        compare(exportProbe.read("second.md"), "")
        const text = exportProbe.read("long.md")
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

    function test_5_reasoningToolsChartAndVerificationFold() {
        // A fresh turn of the demo agent brings reasoning, a tool call, a chart and a check.
        app.openRoute("/chat", "")
        tryVerify(() => ChatPageModel.sessionId.length > 0 && ChatPageModel.sessionId !== exportProbe.seededId, 15000,
                  "a new conversation is open")
        send("/markdown /tool /toolchart /chart")
        // The check revises the answer it follows, so it gets a turn of its own.
        send("/verify")
        // When looking at the file: time for the chart to draw its first frame.
        wait(exportProbe.settleMs)
        const text = exportAs("html", "turn.html")
        verify(text.indexOf("<details><summary>Reasoning</summary>") > 0, "reasoning is folded")
        verify(exportProbe.count(text, "<details><summary>Tool: [^<]+</summary>") > 0, "the tool call is folded")
        verify(text.indexOf("<details><summary>Verification</summary>") > 0, "the check is folded")
        // A chart is its last frame when it was drawn in this run, else a line saying so.
        verify(exportProbe.count(text, "<figure class=\"chart\"><img alt=\"Chart\" src=\"data:image/png;base64,"
                                       + "|<p class=\"placeholder\">\\[Chart: not included in the export\\]</p>") > 0, "the chart")
        compare(exportProbe.count(text, "(?i)<script"), 0)
        compare(exportProbe.count(text, "(?i)\\ssrc=[\"']?https?:"), 0)
        const markdown = exportAs("markdown", "turn.md")
        verify(markdown.indexOf("> **Reasoning**") > 0, "reasoning is quoted")
        verify(exportProbe.count(markdown, "(?m)^> \\*\\*Tool: ") > 0, "the tool call is quoted")
        verify(markdown.indexOf("> **Verification**") > 0, "the check is quoted")
    }
}
