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
        ShaderEffect {
            readonly property size canvasSize: Qt.size(width, height)
            readonly property color startColor: OrvaneTheme.tokens.canvasStart
            readonly property color endColor: OrvaneTheme.tokens.canvasEnd
            // Spot centres in the canvas's -1…1 coordinates, radius a fraction of its shorter side.
            readonly property vector4d spotA: root._spot(-0.75, -0.65, 1.5)
            readonly property color spotA0: OrvaneTheme.dark ? "#16446088" : "#40FFFFFF"
            readonly property color spotA1: OrvaneTheme.dark ? "#08446088" : "#14FFFFFF"
            readonly property color spotA2: "transparent"
            readonly property vector4d spotB: root._spot(0.85, 1.0, 1.55)
            readonly property color spotB0: OrvaneTheme.dark ? "#12425068" : "#183D4258"
            readonly property color spotB1: OrvaneTheme.dark ? "#06425068" : "transparent"
            readonly property color spotB2: "transparent"

            anchors.fill: parent
            blending: false
            fragmentShader: "qrc:/Orvane/ThemeKit/shaders/canvas.frag.qsb"
        }
    }

    Item {
        id: contentHost
        anchors.fill: parent
    }
}
