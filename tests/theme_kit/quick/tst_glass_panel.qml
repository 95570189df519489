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
            compare(panel.effectiveBackdrop, canvas.orvaneBackdrop)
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
