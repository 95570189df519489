import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Bubbles

// The user's message: a right-aligned accent box with the text, and under it Edit, Copy and
// the time.
Item {
    id: root

    required property var message
    property bool editable: true
    signal editRequested(string messageId)

    readonly property color foreground: OrvaneTheme.scheme.onPrimary
    readonly property real maxBoxWidth: width * 0.78
    readonly property string displayText: message.text.length === 0 && message.streaming ? "..." : message.text
    readonly property string time: message.createdAt && !isNaN(message.createdAt.getTime())
                                    ? (Bubbles.textRevision >= 0 ? Bubbles.formatBubbleTimestamp(message.createdAt) : "") : ""

    implicitHeight: box.height + 12

    Rectangle {
        id: box
        objectName: "user-bubble"
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 6
        width: Math.min(root.maxBoxWidth, Math.max(content.implicitWidth, footer.implicitWidth * footer.scale) + 28)
        height: content.height + 20
        radius: 10
        color: OrvaneTheme.tokens.accent

        Column {
            id: content
            x: 14
            y: 10
            width: box.width - 28
            spacing: 0

            MessageImageThumbnail {
                visible: root.message.hasImage
                source: root.message.imageDataUrl
            }
            Item {
                visible: root.message.hasImage && root.displayText.length > 0
                width: 1
                height: 8
            }
            TextEdit {
                id: body
                visible: root.displayText.length > 0
                width: Math.min(implicitWidth, root.maxBoxWidth - 28)
                text: root.displayText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                color: root.foreground
                selectedTextColor: OrvaneTheme.tokens.accent
                selectionColor: root.foreground
                font.family: OrvaneTheme.fontFamily
                font.pixelSize: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item {
                width: 1
                height: 4
            }
            Row {
                id: footer
                // Scaled down to fit a narrow box.
                scale: Math.min(1, (root.maxBoxWidth - 28) / Math.max(1, implicitWidth))
                transformOrigin: Item.Left
                spacing: 8
                ActionButton {
                    objectName: "user-bubble-edit"
                    visible: root.editable
                    iconName: "edit"
                    text: qsTr("Edit")
                    color: OrvaneTheme.withAlpha(root.foreground, 0.8)
                    onClicked: root.editRequested(root.message.id)
                }
                CopyAction {
                    objectName: "user-bubble-copy"
                    copyText: root.message.text
                    color: OrvaneTheme.withAlpha(root.foreground, 0.8)
                }
                OrvaneText {
                    objectName: "user-bubble-time"
                    visible: root.time.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.time
                    font.pixelSize: 11
                    color: OrvaneTheme.withAlpha(root.foreground, 0.6)
                }
            }
        }
    }
}
