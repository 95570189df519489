import QtQuick
import QtTest
import Orvane.ThemeKit

Item {
    id: window
    width: 600
    height: 400

    Column {
        OrvanePill { id: pill; text: "Agents" }
        OrvaneButton { id: filled; text: "Sign in" }
        OrvaneButton { id: textButton; variant: "text"; text: "Cancel" }
        OrvaneButton { id: tippedButton; text: "Share"; tooltip: "Share this conversation" }
        OrvaneText { id: plain; text: "<b>not bold</b>" }
        OrvaneBusyIndicator { id: quickSpinner }
        OrvaneBusyIndicator { id: patientSpinner; delay: 300; running: false }
    }

    TestCase {
        name: "Components"
        when: windowShown

        function cleanup() {
            OrvaneTheme.dark = true
            filled.enabled = true
        }

        function surfaceOf(button) {
            const box = findChild(button, "buttonSurfaceBox")
            verify(box)
            return box
        }

        function test_spinnerWithADelayShowsOnlyAfterIt() {
            verify(quickSpinner.shown)
            patientSpinner.running = true
            verify(!patientSpinner.shown)
            wait(100)
            verify(!patientSpinner.shown)
            tryVerify(function() { return patientSpinner.shown }, 2000)
            // Stopping resets the delay for the next wait.
            patientSpinner.running = false
            verify(!patientSpinner.shown)
            patientSpinner.running = true
            verify(!patientSpinner.shown)
            patientSpinner.running = false
        }

        function test_pillTextFollowsThePillBackground() {
            OrvaneTheme.dark = true
            compare(pill.labelColor, Qt.color("#F4F6FB"))
            compare(pill.label, "Agents")
            OrvaneTheme.dark = false
            compare(pill.labelColor, Qt.color("#141926"))
        }

        function test_buttonSurfaceFollowsStateAndMode() {
            OrvaneTheme.dark = false
            compare(surfaceOf(filled).color, OrvaneTheme.tokens.accent)
            filled.enabled = false
            // accent at alpha 0.48, grey label
            compare(surfaceOf(filled).color, OrvaneTheme.withAlpha(OrvaneTheme.tokens.accent, 0.48))
            compare(filled.foregroundColor, Qt.color("#8D95A6"))
            filled.enabled = true
            OrvaneTheme.dark = true
            compare(surfaceOf(filled).color, OrvaneTheme.tokens.accent)
            compare(filled.foregroundColor, Qt.color("white"))
        }

        function test_textButtonAtRestDrawsNothing() {
            compare(surfaceOf(textButton).color.a, 0)
            compare(surfaceOf(textButton).borderColor.a, 0)
        }

        function test_toolTipIsMadeOnFirstHoverAndFollowsIt() {
            // No tip exists before the pointer comes, nor for a button without one.
            compare(tippedButton._toolTip._tip, null)
            mouseMove(textButton, 5, 5)
            tryCompare(textButton, "hovered", true)
            compare(textButton._toolTip._tip, null)

            mouseMove(tippedButton, 5, 5)
            tryCompare(tippedButton, "hovered", true)
            const tip = tippedButton._toolTip._tip
            verify(tip !== null)
            compare(tip.text, "Share this conversation")
            tryCompare(tip, "opened", true, 3000)

            mouseMove(window, window.width - 5, window.height - 5)
            tryCompare(tip, "visible", false)
            // The same tip comes back on the next hover.
            mouseMove(tippedButton, 5, 5)
            tryCompare(tip, "visible", true)
            compare(tippedButton._toolTip._tip, tip)
            mouseMove(window, window.width - 5, window.height - 5)
        }

        function test_textIsPlainByDefault() {
            compare(plain.textFormat, Text.PlainText)
            compare(plain.color, OrvaneTheme.tokens.textPrimary)
        }
    }
}
