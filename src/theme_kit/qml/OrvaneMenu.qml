import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Pop-up menu in the theme's look; fill it with OrvaneMenuItem (and MenuSeparator).
Menu {
    id: control

    topPadding: 6
    bottomPadding: 6
    leftPadding: 0
    rightPadding: 0
    font.family: OrvaneTheme.fontFamily
    font.pixelSize: 14
    font.weight: 600

    delegate: OrvaneMenuItem {}

    // Assistive technology reads the pop-up's own item (its content's parent) as the menu,
    // which takes its name from the title.
    Binding {
        target: control.contentItem ? control.contentItem.parent : null
        property: "Accessible.name"
        value: control.title
    }

    background: Item {
        implicitWidth: 200
        implicitHeight: 40

        OrvaneShadow {
            color: OrvaneTheme.components.menuShadow
            offsetY: 6
            blur: 18
            radius: 10
        }
        OrvaneGradientBox {
            anchors.fill: parent
            radius: 10
            color: OrvaneTheme.components.menuBackground
            borderWidth: 1
            borderColor: OrvaneTheme.components.menuBorder
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 }
    }
}
