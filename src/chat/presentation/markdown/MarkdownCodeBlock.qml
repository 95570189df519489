import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit
import Orvane.Chat.Markdown

// A code block: language label and Copy button above the code, which never wraps and
// scrolls sideways instead.
Rectangle {
    id: root

    /// The code text.
    property string code
    /// The language as written in the fence, "" when none.
    property string language
    property real fontPixelSize: 14

    /// Space inside the box above the header and below the code (and its scroll bar).
    readonly property real inset: 6

    implicitHeight: scroller.y + scroller.implicitHeight + inset
    radius: 8
    color: OrvaneTheme.tokens.insetSurface
    border.width: 1
    border.color: OrvaneTheme.tokens.hairline

    Item {
        id: header
        x: 12
        y: root.inset
        width: root.width - 18
        height: Math.max(copyButton.implicitHeight, languageLabel.implicitHeight)

        Text {
            id: languageLabel
            objectName: "markdownCodeLanguage"
            anchors.verticalCenter: parent.verticalCenter
            text: root.language
            visible: text.length > 0
            color: OrvaneTheme.tokens.textSecondary
            font.family: OrvaneTheme.fontFamily
            font.pixelSize: 11
            font.letterSpacing: 0.4
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        MarkdownCopyButton {
            id: copyButton
            objectName: "markdownCodeCopy"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onCopy: MarkdownClipboard.copyText(root.code)
        }
    }

    MarkdownHScroll {
        id: scroller
        objectName: "markdownCodeScroller"
        x: 12
        y: header.y + header.height + 6
        width: root.width - 24
        height: implicitHeight

        TextEdit {
            id: codeText
            objectName: "markdownCodeText"
            text: root.code
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.NoWrap
            color: OrvaneTheme.scheme.onSurface
            selectionColor: OrvaneTheme.tokens.accentSoft
            selectedTextColor: OrvaneTheme.scheme.onSurface
            font.family: OrvaneTheme.monoFontFamily
            font.pixelSize: Math.round(root.fontPixelSize * 0.92)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
