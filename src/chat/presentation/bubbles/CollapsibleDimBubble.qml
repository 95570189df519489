import QtQuick
import Orvane.ThemeKit

// The dim fold of reasoning and verification: a glassy box with a chevron header and, when
// open, the body in small italic text.
Item {
    id: root

    property string title
    property bool expanded: false
    property bool showBody: true
    property string bodyText
    property bool flexibleTitle: false
    property bool showCancelled: false
    signal toggled()

    readonly property color dimColor: OrvaneTheme.withAlpha(OrvaneTheme.tokens.textPrimary, 0.6)

    implicitHeight: box.height + 8

    Rectangle {
        id: box
        x: 16
        y: 4
        // Open with a body, the box takes the full width it may; closed, its header's.
        width: body.visible ? root.width * 0.78 : Math.min(root.width * 0.78, header.implicitWidth + 2)
        height: column.implicitHeight + 2
        radius: 10
        color: OrvaneTheme.withAlpha(OrvaneTheme.tokens.glassFill, OrvaneTheme.tokens.glassFill.a * 0.5)
        border.width: 1
        border.color: OrvaneTheme.tokens.hairline

        Column {
            id: column
            x: 1
            y: 1
            width: box.width - 2

            FoldHeader {
                id: header
                maximumWidth: root.width * 0.78 - 2
                title: root.title
                expanded: root.expanded
                titleColor: root.dimColor
                titlePixelSize: 12
                titleWeight: 400
                horizontalInset: 12
                verticalInset: 8
                showChevron: false
                maximumLineCount: root.flexibleTitle ? 1 : 3
                onClicked: root.toggled()
            }
            TextEdit {
                id: body
                visible: root.expanded && root.showBody && root.bodyText.length > 0
                x: 12
                width: column.width - 24
                height: visible ? implicitHeight + 10 : 0
                text: root.bodyText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                color: root.dimColor
                selectionColor: OrvaneTheme.tokens.accentSoft
                font.family: OrvaneTheme.fontFamily
                font.pixelSize: 12
                font.italic: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            OrvaneText {
                visible: root.showCancelled
                x: 12
                bottomPadding: 8
                text: qsTr("Cancelled")
                font.pixelSize: 10
                font.italic: true
                color: OrvaneTheme.tokens.textSecondary
            }
        }
    }
}
