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

    Item {
        id: canvas
        anchors.fill: parent

        OrvaneGradientBox {
            anchors.fill: parent
            colors: [OrvaneTheme.tokens.canvasStart, OrvaneTheme.tokens.canvasEnd]
        }
        OrvaneGradientBox {
            anchors.fill: parent
            radial: true
            center: Qt.point(-0.75, -0.65)
            radiusFraction: 1.5
            stops: [0, 0.5, 0.95]
            colors: OrvaneTheme.dark ? ["#16446088", "#08446088", "transparent"]
                                     : ["#40FFFFFF", "#14FFFFFF", "transparent"]
        }
        OrvaneGradientBox {
            anchors.fill: parent
            radial: true
            center: Qt.point(0.85, 1.0)
            radiusFraction: 1.55
            stops: [0, 0.5, 0.95]
            colors: OrvaneTheme.dark ? ["#12425068", "#06425068", "transparent"]
                                     : ["#183D4258", "transparent", "transparent"]
        }
    }

    Item {
        id: contentHost
        anchors.fill: parent
    }
}
