import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtTest
import QtQuick.Templates as T
import Orvane.ThemeKit

Item {
    id: window
    width: 800
    height: 600

    OrvaneScaffoldBackground {
        id: canvas
        anchors.fill: parent

        // Detail behind the first panel: worth blurring, unlike the canvas.
        Rectangle {
            id: pattern
            anchors.fill: parent
            color: "transparent"
            Repeater {
                model: 20
                Rectangle { x: index * 40; width: 20; height: parent.height; color: "#80FF8000" }
            }
        }

        OrvaneGlassPanel {
            id: plainPanel
            x: 500
            y: 400
            OrvaneText { text: "On the canvas" }
        }

        RowLayout {
            x: 20
            y: 30
            spacing: 0
            Item {
                id: spacer
                implicitWidth: 100
                implicitHeight: 10
            }
            OrvaneGlassPanel {
                id: panel
                backdrop: pattern
                OrvaneText { text: "Glass" }
            }
        }
    }

    Popup {
        id: popup
        x: 100
        y: 100
        OrvaneGlassPanel {
            id: popupPanel
            OrvaneText { text: "In a popup" }
        }
    }

    TestCase {
        name: "GlassPanel"
        when: windowShown

        function blurOf(item) {
            const blur = findChild(item, "glassBackdropBlur")
            verify(blur)
            return blur
        }

        function test_findsTheCanvasBehindIt() {
            compare(plainPanel.effectiveBackdrop, canvas.orvaneBackdrop)
            // The canvas is smooth gradients only: nothing to blur, so nothing is sampled.
            const blur = blurOf(plainPanel)
            verify(blur.smoothBackdrop)
            verify(!blur.active)
            // Given detail behind it, a panel blurs it.
            compare(panel.effectiveBackdrop, pattern)
            verify(blurOf(panel).active)
        }

        function test_inAPopupBlursTheWindowContent() {
            popup.open()
            tryVerify(function() { return popup.opened })
            const behind = popupPanel.effectiveBackdrop
            verify(behind !== null)
            // The window content lies behind the popup; the overlay holding the panel does not.
            verify(behind !== popup.T.Overlay.overlay)
            compare(behind, window)
            popup.close()
        }

        function test_sampledAreaFollowsTheLayout() {
            const blur = blurOf(panel)
            const margin = Math.ceil(blur.sigma * 3)
            tryCompare(blur.sampledArea, "x", 120 - margin)
            // 30 from the top: less than the margin, so the area starts at the edge.
            compare(blur.sampledArea.y, 0)
            compare(blur.sampledOffset.y, -30)
            // The layout moves the panel; the blur samples the new place.
            spacer.implicitWidth = 300
            tryCompare(blur.sampledArea, "x", 320 - margin)
            compare(blur.sampledOffset.x, -margin)
        }

        function test_sampledAreaStopsAtTheBackdropEdge() {
            const blur = blurOf(panel)
            spacer.implicitWidth = 0
            // 20 from the left edge: less than the margin, so the area starts at 0.
            tryCompare(blur.sampledArea, "x", 0)
            compare(blur.sampledOffset.x, -20)
        }
    }
}
