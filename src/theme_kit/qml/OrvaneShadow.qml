import QtQuick
import Orvane.ThemeKit

// A soft box shadow for the rounded box it sits under (same size as its parent, moved by the
// offset). The shadow reaches `blur` beyond the box's edge.
OrvaneGradientBox {
    id: root

    property color color: "#40000000"
    property real offsetX: 0
    property real offsetY: 0
    /// How far the shadow reaches beyond the box, logical pixels.
    property real blur: 8

    x: offsetX
    y: offsetY
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    colors: [root.color]
    softness: blur / 2
}
