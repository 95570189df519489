import QtQuick
import QtTest
import Orvane.ThemeKit
import Orvane.Chat.Bubbles

// Pictures of a sample conversation and of both dialogs, light and dark, for a person to look
// at: saved only when ORVANE_BUBBLES_SHOTS names a folder.
Item {
    id: root
    width: 760
    height: 1100

    Rectangle {
        id: canvas
        anchors.fill: parent
        color: OrvaneTheme.tokens.windowStart
        Column {
            id: conversation
            width: parent.width
            MessageBubble { width: parent.width; message: Samples.message("user") }
            MessageBubble { width: parent.width; message: Samples.message("thinking") }
            ToolGroupBubble { width: parent.width; messages: Samples.messages(["bashDone", "bashDone2", "bashRunning", "readFailed"]) }
            WorkingFoldBubble { width: parent.width; messages: Samples.messages(["thinkingDone", "bashDone", "readFailed", "verify"]) }
            WorkingFoldBubble { width: parent.width; messages: Samples.messages(["thinkingDone", "grepDone", "verify"]); expanded: true }
            MessageBubble { width: parent.width; message: Samples.message("answer") }
            MessageBubble { width: parent.width; message: Samples.message("userImage") }
            MessageBubble { width: parent.width; message: Samples.message("answerStreamingEmpty") }
            MessageBubble { width: parent.width; message: Samples.message("answerCancelled") }
            MessageBubble { width: parent.width; message: Samples.message("system") }
            MessageBubble { width: parent.width; message: Samples.message("visualRejected") }
            MessageBubble { width: parent.width; message: Samples.message("userBrokenImage") }
            TodoList { width: 420; height: 120; todos: [
                    { content: "Count files", status: "completed" },
                    { content: "Find the largest", status: "in_progress", activeForm: "Finding the largest" },
                    { content: "Report" }] }
        }
    }

    Component {
        id: approvalComponent
        ToolApprovalModal {
            anchors.fill: parent
            toolName: "Bash"
            agentId: "planner"
            input: ({ command: "find . -type f | wc -l", description: "Count files", timeout: 30000 })
            errorText: "Not connected. Try again when the connection is back."
        }
    }
    Component {
        id: questionComponent
        QuestionModal {
            anchors.fill: parent
            questions: [
                { question: "Which chart type?", header: "Chart", options: [{ label: "Bar" }, { label: "Line", description: "Trends" }, { label: "" }] },
                { question: "Which regions?", options: [{ label: "EU" }, { label: "US" }, { label: "APAC" }], multiSelect: true },
                { question: "Anything else?" }
            ]
        }
    }

    TestCase {
        name: "Look"
        when: windowShown

        function shoot(item, name) {
            waitForRendering(item)
            wait(200)
            const image = grabImage(item)
            image.save(Samples.shotsDir() + "/" + name + ".png")
        }

        function test_pictures() {
            if (Samples.shotsDir().length === 0)
                skip("ORVANE_BUBBLES_SHOTS not set")
            for (const dark of [false, true]) {
                OrvaneTheme.dark = dark
                const suffix = dark ? "dark" : "light"
                shoot(canvas, "conversation-" + suffix)
                let modal = createTemporaryObject(approvalComponent, canvas)
                shoot(canvas, "approval-" + suffix)
                modal.destroy()
                modal = createTemporaryObject(questionComponent, canvas)
                waitForRendering(modal)
                mouseClick(findChild(modal, "q-chip-0-1"))
                mouseClick(findChild(modal, "q-chip-1-2"))
                mouseClick(findChild(modal, "q-chip-1-0"))
                shoot(canvas, "questions-" + suffix)
                modal.destroy()
            }
            OrvaneTheme.dark = false
        }
    }
}
