import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Tool tip in the notice colours.
ToolTip {
    id: root

    delay: 500
    padding: 8
    topPadding: 5
    bottomPadding: 5
    contentItem: OrvaneText {
        text: root.text
        textStyle: "bodySmall"
        color: OrvaneTheme.components.noticeText
    }
    background: OrvaneGradientBox {
        radius: 6
        color: OrvaneTheme.components.noticeBackground
    }
}
