import QtQuick
import Orvane.ThemeKit
import Orvane.Chat.Bubbles

// In place of an interactive visual that could not be shown: the reason's title, the details
// when known, and "Copy details".
Rectangle {
    id: card

    /// "schemaInvalid", "unsupportedKind", "runtimeMismatch", "forbiddenOrigin", "runtimeError"
    /// or "bridgeTimeout".
    property string reason: "schemaInvalid"
    property string details

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: OrvaneTheme.components.cardFill
    border.width: 1
    border.color: OrvaneTheme.tokens.hairline

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 6
        OrvaneText {
            objectName: "visual-error-title"
            width: parent.width
            text: (Bubbles.textRevision >= 0 ? Bubbles.visualErrorTitle(card.reason) : "")
            font.weight: 600
            wrapMode: Text.Wrap
        }
        OrvaneText {
            visible: card.details.length > 0
            width: parent.width
            text: card.details
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.textSecondary
            wrapMode: Text.Wrap
        }
        OrvaneButton {
            objectName: "visual-error-copy"
            variant: "text"
            text: qsTr("Copy details")
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: Bubbles.copyMessage(Bubbles.visualErrorDetails(card.reason, card.details))
        }
    }
}
