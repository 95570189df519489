import QtQuick
import Orvane.ThemeKit

// One message's Markdown, drawn natively. Width comes from the parent; height is implicit.
Item {
    id: view
    /// The Markdown source as far as it has arrived.
    property string markdown
    /// Whether more text may still arrive (the growing block is re-parsed only).
    property bool streaming: false
    /// Colour of body text.
    property color textColor: OrvaneTheme.tokens.textPrimary

    implicitHeight: body.implicitHeight

    TextEdit {
        id: body
        width: view.width
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.MarkdownText
        text: view.markdown
        color: view.textColor
    }
}
