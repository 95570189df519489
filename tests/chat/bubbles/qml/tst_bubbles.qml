import QtQuick
import QtTest
import Orvane.ThemeKit
import Orvane.Chat.Bubbles

Item {
    id: root
    width: 720
    height: 900

    Component { id: bubbleComponent; MessageBubble { width: root.width } }
    Component { id: groupComponent; ToolGroupBubble { width: root.width } }
    Component { id: workingComponent; WorkingFoldBubble { width: root.width } }
    Component { id: todoComponent; TodoList { width: 400; height: 200 } }

    TestCase {
        name: "Bubbles"
        when: windowShown

        function make(component, properties) {
            const item = createTemporaryObject(component, root, properties)
            verify(item)
            waitForRendering(item)
            return item
        }

        // The message bubbles an opened group shows.
        function bubblesIn(group) {
            const found = []
            const items = group.children[0].children
            for (let i = 0; i < items.length; ++i) {
                if (items[i].expandedHint !== undefined && items[i].message !== undefined)
                    found.push(items[i])
            }
            return found
        }

        function visibleText(item, objectName) {
            const child = findChild(item, objectName)
            return child && child.visible ? child.text : null
        }

        function test_userBubbleEditsAndShowsTime() {
            const bubble = make(bubbleComponent, { message: Samples.message("user") })
            const spy = createTemporaryObject(signalSpy, root, { target: bubble, signalName: "editRequested" })
            mouseClick(findChild(bubble, "user-bubble-edit"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "u1")
            compare(visibleText(bubble, "user-bubble-time"), "09:41")
            const box = findChild(bubble, "user-bubble")
            verify(box.x + box.width <= bubble.width - 16 + 0.5)
            verify(box.width <= bubble.width * 0.78 + 0.5)
        }

        function test_userBubbleWithoutTime() {
            const bubble = make(bubbleComponent, { message: Samples.message("userNoTime") })
            compare(visibleText(bubble, "user-bubble-time"), null)
            verify(findChild(bubble, "user-bubble-edit").visible)
            verify(findChild(bubble, "user-bubble-copy").visible)
        }

        function test_copyShowsCopiedAndKeepsTooltip() {
            const bubble = make(bubbleComponent, { message: Samples.message("answer") })
            const copy = findChild(bubble, "assistant-copy")
            compare(copy.text, "Copy")
            mouseClick(copy)
            compare(copy.text, "Copied")
            compare(copy.Accessible.name, "Copy")
            tryCompare(copy, "text", "Copy", 4000)
        }

        function test_finishedAnswerFooter() {
            const bubble = make(bubbleComponent, { message: Samples.message("answer") })
            compare(visibleText(bubble, "assistant-bubble-time"), "09:41")
            compare(visibleText(bubble, "assistant-bubble-stats"), "12s · 850 in · 300 out · 25.0 tok/s")
            verify(findChild(bubble, "assistant-copy-row").visible)
            verify(findChild(bubble, "ai-generated-label").visible)
        }

        function test_streamingEmptyAnswer() {
            const bubble = make(bubbleComponent, { message: Samples.message("answerStreamingEmpty") })
            verify(!findChild(bubble, "assistant-copy-row").visible)
            compare(visibleText(bubble, "assistant-bubble-time"), null)
        }

        function test_cancelledNote() {
            const bubble = make(bubbleComponent, { message: Samples.message("answerCancelled") })
            compare(visibleText(bubble, "bubble-cancelled"), "Cancelled")
        }

        function test_toolBadgeAndDoingLine() {
            let bubble = make(bubbleComponent, { message: Samples.message("bashRunning"), count: 3 })
            compare(findChild(bubble, "tool-count-badge").visible, true)
            compare(visibleText(bubble, "tool-doing"), "Running: Count files")
            bubble = make(bubbleComponent, { message: Samples.message("bashDone"), count: 1 })
            compare(findChild(bubble, "tool-count-badge").visible, false)
            // A finished tool says nothing about what it was doing.
            compare(visibleText(bubble, "tool-doing"), null)
            bubble = make(bubbleComponent, { message: Samples.message("readFailed") })
            verify(findChild(bubble, "tool-tried").visible)
        }

        function test_reasoningFoldFollowsTapsOverHint() {
            const bubble = make(bubbleComponent, { message: Samples.message("thinkingDone"), expandedHint: false })
            verify(!bubble.foldOpen)
            bubble.foldChoice = true
            verify(bubble.foldOpen)
            // Streaming reasoning starts open.
            const live = make(bubbleComponent, { message: Samples.message("thinking") })
            verify(live.foldOpen)
        }

        function test_rejectedVisualShowsErrorCard() {
            const bubble = make(bubbleComponent, { message: Samples.message("visualRejected") })
            compare(visibleText(bubble, "visual-error-title"), "Graphic type not supported")
        }

        function test_toolGroupOpensAndCloses() {
            const group = make(groupComponent, { messages: Samples.messages(["bashDone", "bashDone2", "grepDone"]) })
            const header = findChild(group, "tool-group-header")
            compare(header.title, "Tool · 3")
            verify(group.expanded)
            let bubbles = bubblesIn(group)
            compare(bubbles.length, 2)
            compare(bubbles[0].count, 2)
            compare(bubbles[1].count, 1)
            mouseClick(header)
            verify(!group.expanded)
            compare(bubblesIn(group).length, 0)
        }

        function test_workingFoldSummary() {
            const fold = make(workingComponent, { messages: Samples.messages(["thinkingDone", "bashDone", "readFailed", "verify"]) })
            const header = findChild(fold, "working-fold-header")
            compare(header.title, "Reasoning  ·  Tool ×2  ·  Verified  ·  tried")
            verify(!fold.expanded)
            mouseClick(header)
            verify(fold.expanded)
        }

        function test_todoList() {
            let list = make(todoComponent, { todos: [] })
            compare(visibleText(list, "todo-empty"), "No active todos")
            list = make(todoComponent, { todos: [
                { content: "Write tests", status: "in_progress", activeForm: "" },
                { content: "Ship", status: "completed", activeForm: "Shipping" }] })
            verify(!findChild(list, "todo-empty").visible)
            const view = findChild(list, "todo-list")
            compare(view.count, 2)
        }

        function test_chineseTexts() {
            Samples.useChinese(true)
            try {
                const group = make(workingComponent, { messages: Samples.messages(["thinkingDone", "bashDone", "verify"]) })
                compare(findChild(group, "working-fold-header").title, "推理过程  ·  工具 ×1  ·  已校验")
                const bubble = make(bubbleComponent, { message: Samples.message("answerCancelled") })
                compare(visibleText(bubble, "bubble-cancelled"), "已中断")
            } finally {
                Samples.useChinese(false)
            }
        }

        // Texts computed in C++ follow a language switch while they are on screen, and back.
        function test_shownTextsFollowTheLanguage() {
            const fold = make(workingComponent, { messages: Samples.messages(["thinkingDone", "bashDone", "readFailed", "verify"]) })
            const header = findChild(fold, "working-fold-header")
            compare(header.title, "Reasoning  ·  Tool ×2  ·  Verified  ·  tried")
            Samples.useChinese(true)
            try {
                tryCompare(header, "title", "推理过程  ·  工具 ×2  ·  已校验  ·  已尝试")
            } finally {
                Samples.useChinese(false)
            }
            tryCompare(header, "title", "Reasoning  ·  Tool ×2  ·  Verified  ·  tried")
        }
    }

    Component { id: signalSpy; SignalSpy {} }
}
