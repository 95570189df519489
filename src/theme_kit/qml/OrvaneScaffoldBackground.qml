import QtQuick
import Orvane.ThemeKit

// The window canvas: a diagonal gradient with two soft light spots; children lie on top.
// Glass panels and the window frame inside it blur `orvaneBackdrop` (the canvas layers only,
// so a panel never samples itself).
Item {
    id: root

    default property alias content: contentHost.data
    /// What glass inside this background blurs when it is given no backdrop of its own.
    readonly property Item orvaneBackdrop: canvas

    function _spot(cx, cy, radiusFraction) {
        return Qt.vector4d(width * (cx + 1) / 2, height * (cy + 1) / 2,
                           radiusFraction * Math.min(width, height), 0)
    }

    Item {
        id: canvas
        anchors.fill: parent
        /// Only smooth gradients: a backdrop blur would leave it as it is, so glass over it
        /// skips the blur (see OrvaneBackdropBlur).
        readonly property bool orvaneSmoothBackdrop: true

        // One opaque pass: the diagonal gradient and two soft light spots.
        OrvaneCanvas {
            anchors.fill: parent
            startColor: OrvaneTheme.tokens.canvasStart
            endColor: OrvaneTheme.tokens.canvasEnd
            // Spot centres in the canvas's -1…1 coordinates, radius a fraction of its shorter side.
            spotA: root._spot(-0.75, -0.65, 1.5)
            spotAColors: OrvaneTheme.dark ? ["#16446088", "#08446088", "transparent"]
                                          : ["#40FFFFFF", "#14FFFFFF", "transparent"]
            spotB: root._spot(0.85, 1.0, 1.55)
            spotBColors: OrvaneTheme.dark ? ["#12425068", "#06425068", "transparent"]
                                          : ["#183D4258", "transparent", "transparent"]
        }
    }

    Item {
        id: contentHost
        anchors.fill: parent
    }
}
