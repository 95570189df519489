import QtQuick
import QtTest
import Orvane.Components

Item {
    id: root
    width: 1300
    height: 800

    Row {
        Item {
            id: pane
            width: 500
            height: 400
            ResponsiveBuilder {
                id: responsive
                anchors.fill: parent
            }
        }
        Item {
            width: 800
            height: 400
            PreferenceToggle {
                id: toggle
                width: 400
                key: "test-toggle"
                label: "Remember me"
            }
        }
    }

    SignalSpy {
        id: toggled
        target: toggle
        signalName: "toggled"
    }

    TestCase {
        name: "Components"
        when: windowShown

        function test_responsiveBuilderMeasuresItsOwnWidth() {
            compare(WindowSize.sizeClass(root.width), "large")
            compare(responsive.width, 500)
            compare(responsive.sizeClass, "compact")
            pane.width = 900
            compare(responsive.sizeClass, "expanded")
            pane.width = 500
        }

        function test_preferenceToggle_data() {
            return [
                { tag: "label tap with true", value: true, onBox: false, expected: false },
                { tag: "label tap with false", value: false, onBox: false, expected: true },
                { tag: "box click with true", value: true, onBox: true, expected: false },
                { tag: "box click with false", value: false, onBox: true, expected: true }
            ]
        }
        function test_preferenceToggle(data) {
            toggled.clear()
            toggle.value = data.value
            // The label starts 30 px in (20 px box, 10 px gap); the box is at the left edge.
            mouseClick(toggle, data.onBox ? 10 : 120, toggle.height / 2)
            compare(toggled.count, 1)
            compare(toggled.signalArguments[0][0], data.expected)
            // The row shows its owner's value, not its own guess.
            compare(toggle.value, data.value)
            const box = findChild(toggle, "test-toggle-box")
            compare(box.checked, data.value)
        }

        function openDialog(destructive) {
            const outcome = { called: 0, result: "never" }
            const dialog = ConfirmDialogs.showConfirmDialog(root, "Delete", "Cancel", "It is gone for good.",
                "Delete it?", destructive, r => { outcome.called += 1; outcome.result = r })
            tryVerify(() => dialog.opened)
            return { dialog: dialog, outcome: outcome }
        }

        function test_confirmDialogClosedWithEscapeYieldsUndefined() {
            const open = openDialog(true)
            keyClick(Qt.Key_Escape)
            tryCompare(open.outcome, "called", 1)
            compare(open.outcome.result, undefined)
        }

        function test_confirmDialogButtons_data() {
            return [
                { tag: "confirm", button: "confirmButton", expected: true },
                { tag: "cancel", button: "cancelButton", expected: false }
            ]
        }
        function test_confirmDialogButtons(data) {
            const open = openDialog(false)
            compare(open.dialog.cancelButton.text, "Cancel")
            compare(open.dialog.confirmButton.text, "Delete")
            mouseClick(open.dialog[data.button])
            tryCompare(open.outcome, "called", 1)
            compare(open.outcome.result, data.expected)
        }
    }
}
