import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Markdown

// A run of prose blocks (or one table or formula) in one text document: a drag selects
// across all of it, Ctrl+C copies plain text with formulas as their TeX source, links show
// their address on hover and open in the system browser.
TextEdit {
    id: edit

    /// The blocks (MarkdownBlockModel's `blocks` role).
    property var blocks
    property color textColor: OrvaneTheme.tokens.textPrimary
    property real fontPixelSize: 14
    /// Whether everything is written into the document.
    readonly property bool complete: writer.complete
    /// The tool tip showing a hovered link's address.
    readonly property alias linkTip: linkTip

    readOnly: true
    selectByMouse: true
    persistentSelection: false
    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    color: textColor
    selectionColor: OrvaneTheme.tokens.accentSoft
    selectedTextColor: textColor
    font.family: OrvaneTheme.fontFamily
    font.pixelSize: fontPixelSize
    activeFocusOnPress: true

    Accessible.role: Accessible.StaticText
    Accessible.name: writer.plainText

    ProseDocument {
        id: writer
        document: edit.textDocument
        blocks: edit.blocks
        font: edit.font
        monoFamily: OrvaneTheme.monoFontFamily
        textColor: edit.textColor
        mutedColor: OrvaneTheme.tokens.textSecondary
        linkColor: OrvaneTheme.scheme.primary
        errorColor: OrvaneTheme.scheme.error
        codeBackground: OrvaneTheme.tokens.insetSurface
        ruleColor: OrvaneTheme.scheme.outline
    }

    // Quote bars and horizontal rules, which the text layout does not draw.
    Repeater {
        model: writer.decorations
        delegate: Rectangle {
            required property var modelData
            x: edit.leftPadding + modelData.x
            y: edit.topPadding + modelData.y
            width: modelData.width
            height: modelData.height
            radius: modelData.kind === "quote" ? width / 2 : 0
            color: modelData.kind === "quote" ? OrvaneTheme.withAlpha(OrvaneTheme.tokens.textSecondary, 0.45)
                                              : OrvaneTheme.scheme.outline
        }
    }

    onLinkActivated: (link) => MarkdownLinks.open(link)

    Keys.onPressed: (event) => {
        if (event.matches(StandardKey.Copy)) {
            MarkdownClipboard.copySelection(edit.textDocument, edit.selectionStart, edit.selectionEnd)
            event.accepted = true
        }
    }

    HoverHandler {
        cursorShape: edit.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
    }

    // The address a link opens, shown before it is clicked.
    OrvaneToolTip {
        id: linkTip
        objectName: "markdownLinkTip"
        visible: edit.hoveredLink.length > 0
        text: edit.hoveredLink
        delay: 300
    }
}
