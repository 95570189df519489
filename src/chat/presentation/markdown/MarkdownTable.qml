import QtQuick
import Orvane.ThemeKit

// One table at its natural width, scrolling sideways when wider than the answer.
Item {
    id: root

    property var blocks
    property color textColor: OrvaneTheme.tokens.textPrimary
    property real fontPixelSize: 14

    implicitHeight: scroller.implicitHeight

    MarkdownHScroll {
        id: scroller
        width: root.width
        height: implicitHeight

        MarkdownProse {
            objectName: "markdownTableText"
            wrapMode: TextEdit.NoWrap
            blocks: root.blocks
            textColor: root.textColor
            fontPixelSize: root.fontPixelSize
        }
    }
}
