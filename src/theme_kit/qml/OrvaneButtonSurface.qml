import QtQuick
import Orvane.ThemeKit

// The painted background all four button kinds share: rounded box, 1-pixel border, the
// kind's wash for pressed and hovered, and a shadow for enabled filled buttons.
Item {
    id: root

    /// "filled", "outlined", "text" or "icon".
    property string variant: "filled"
    property bool hovered: false
    property bool focused: false
    property bool pressed: false
    property bool disabled: false

    readonly property var surface: OrvaneTheme.buttonSurface(variant, hovered, focused, pressed,
                                                             disabled, OrvaneTheme.dark)
    readonly property color overlayColor: OrvaneTheme.buttonOverlay(variant, pressed, hovered)

    implicitWidth: 64
    implicitHeight: 34

    OrvaneShadow {
        visible: root.surface.hasShadow
        color: root.surface.shadowColor
        offsetX: root.surface.shadowOffsetX
        offsetY: root.surface.shadowOffsetY
        blur: root.surface.shadowBlur
        radius: root.surface.radius
    }

    OrvaneGradientBox {
        objectName: "buttonSurfaceBox"
        anchors.fill: parent
        radius: root.surface.radius
        color: root.surface.background
        borderWidth: 1
        borderColor: root.surface.border

        OrvaneGradientBox {
            anchors.fill: parent
            radius: parent.radius
            color: root.overlayColor
        }
    }
}
