import QtQuick
import QtTest
import Orvane.ThemeKit
import Orvane.Chat.Bubbles

Item {
    id: root
    width: 900
    height: 800

    Component {
        id: approvalComponent
        ToolApprovalModal {
            toolName: "Bash"
            input: ({ command: "rm -rf build", timeout: 30 })
        }
    }
    Component {
        id: questionComponent
        QuestionModal {
            questions: [
                { question: "Which colour?", header: "Theme", options: [{ label: "Red" }, { label: "Blue", description: "calm" }] },
                { question: "Which parts?", options: [{ label: "A" }, { label: "B" }, { label: "C" }], multiSelect: true },
                { question: "Anything else?" }
            ]
        }
    }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        name: "Modals"
        when: windowShown

        function make(component, properties) {
            const item = createTemporaryObject(component, root, properties || {})
            verify(item)
            waitForRendering(item)
            return item
        }
        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
        }

        function test_approvalShowsInput() {
            const modal = make(approvalComponent)
            compare(findChild(modal, "approval-input").text, "command: rm -rf build\ntimeout: 30")
            verify(!findChild(modal, "approval-agent").visible)
            const empty = make(approvalComponent, { input: {}, agentId: "planner" })
            compare(findChild(empty, "approval-input").text, "(no input)")
            compare(findChild(empty, "approval-agent").text, "Sub-agent: planner")
        }

        function test_approvalChoices_data() {
            return [
                { tag: "deny once", button: "approval-denyOnce", decision: "deny", persistAs: "once" },
                { tag: "allow once", button: "approval-allowOnce", decision: "allow", persistAs: "once" },
                { tag: "allow session", button: "approval-allowSession", decision: "allow", persistAs: "session" },
            ]
        }
        function test_approvalChoices(data) {
            const modal = make(approvalComponent)
            const decided = spy(modal, "decided")
            mouseClick(findChild(modal, data.button))
            compare(decided.count, 1)
            compare(decided.signalArguments[0][0], data.decision)
            compare(decided.signalArguments[0][1], data.persistAs)
        }

        function test_alwaysAllowAsksFirst() {
            const modal = make(approvalComponent)
            const decided = spy(modal, "decided")
            mouseClick(findChild(modal, "approval-allowAlways"))
            tryVerify(() => modal.confirmation.opened)
            compare(decided.count, 0)
            compare(modal.confirmation.title, "Always allow this tool?")
            compare(modal.confirmation.message, "A rule will be saved so Bash runs without prompting in this tenant.")
            mouseClick(modal.confirmation.cancelButton)
            tryVerify(() => !modal.confirmation.visible)
            compare(decided.count, 0)

            mouseClick(findChild(modal, "approval-allowAlways"))
            tryVerify(() => modal.confirmation.opened)
            mouseClick(modal.confirmation.confirmButton)
            tryCompare(decided, "count", 1)
            compare(decided.signalArguments[0][0], "allow")
            compare(decided.signalArguments[0][1], "always")
        }

        function test_approvalCannotBeDismissed() {
            const modal = make(approvalComponent)
            const decided = spy(modal, "decided")
            keyClick(Qt.Key_Escape)
            mouseClick(root, 5, 5)
            verify(modal.visible)
            compare(decided.count, 0)
            // A failed send keeps the dialog and says why.
            modal.errorText = "Not connected"
            verify(findChild(modal, "approval-error").visible)
            mouseClick(findChild(modal, "approval-allowOnce"))
            compare(decided.count, 1)
        }

        function chip(modal, question, option) {
            return findChild(modal, "q-chip-" + question + "-" + option)
        }

        function test_questionsAnsweredAndSubmitted() {
            const modal = make(questionComponent)
            const submitted = spy(modal, "submitted")
            const submit = findChild(modal, "question-submit")
            verify(!submit.enabled)
            // Single choice: the second tap moves the choice, tapping it again keeps it.
            mouseClick(chip(modal, 0, 0))
            mouseClick(chip(modal, 0, 1))
            mouseClick(chip(modal, 0, 1))
            verify(!chip(modal, 0, 0).selected)
            verify(chip(modal, 0, 1).selected)
            // Multiple choice in the order chosen: C, then A.
            mouseClick(chip(modal, 1, 2))
            mouseClick(chip(modal, 1, 0))
            const field = findChild(modal, "q-text-Anything else?")
            field.forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Space)
            verify(!submit.enabled)
            keyClick(Qt.Key_N)
            keyClick(Qt.Key_O)
            verify(submit.enabled)
            mouseClick(submit)
            compare(submitted.count, 1)
            const answers = submitted.signalArguments[0][0]
            compare(answers["Which colour?"], "Blue")
            compare(answers["Which parts?"], "C,A")
            compare(answers["Anything else?"], "no")
        }

        function test_skipSendsNothing() {
            const modal = make(questionComponent)
            const skipped = spy(modal, "skipped")
            const submitted = spy(modal, "submitted")
            mouseClick(chip(modal, 0, 0))
            keyClick(Qt.Key_Escape)
            mouseClick(root, 5, 5)
            compare(skipped.count, 0)
            mouseClick(findChild(modal, "question-skip"))
            compare(skipped.count, 1)
            compare(submitted.count, 0)
        }
    }
}
