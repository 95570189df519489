import QtQuick
import Qt5Compat.GraphicalEffects

// A soft box shadow for the rounded box it sits under (same size as its parent).
RectangularGlow {
    id: root

    property real offsetX: 0
    property real offsetY: 0
    /// Blur radius of the shadow, logical pixels.
    property real blur: 8
    /// Corner radius of the box casting it.
    property real radius: 0

    x: offsetX
    y: offsetY
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    glowRadius: blur
    spread: 0
    cornerRadius: radius + glowRadius
}
