import QtQuick
import Orvane.ThemeKit

// A display formula, centred in an inset box, scrolling sideways when wider than the answer.
Rectangle {
    id: root

    property var blocks
    property color textColor: OrvaneTheme.tokens.textPrimary
    property real fontPixelSize: 14

    implicitHeight: scroller.implicitHeight + 20
    radius: 8
    color: OrvaneTheme.tokens.insetSurface
    border.width: 1
    border.color: OrvaneTheme.tokens.hairline

    MarkdownHScroll {
        id: scroller
        x: 12
        y: 10
        width: root.width - 24
        height: implicitHeight

        MarkdownProse {
            objectName: "markdownMathText"
            x: Math.max(0, (scroller.width - width) / 2)
            wrapMode: TextEdit.NoWrap
            blocks: root.blocks
            textColor: root.textColor
            fontPixelSize: root.fontPixelSize
        }
    }
}
