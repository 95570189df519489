import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// A card: translucent fill, hairline border, corner radius 12, flat (no elevation). Sizes itself to
// a single child plus the padding, like a Pane.
Pane {
    id: root

    property real radius: 12

    padding: 16
    font.family: OrvaneTheme.fontFamily

    background: Item {
        OrvaneGradientBox {
            anchors.fill: parent
            radius: root.radius
            color: OrvaneTheme.components.cardFill
            borderWidth: 0.5
            borderColor: OrvaneTheme.components.cardBorder
        }
    }
}
