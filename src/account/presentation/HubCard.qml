import QtQuick
import Orvane.ThemeKit

// A tappable card of the account hub: icon, title over subtitle, and a chevron; a destructive
// card paints its icon and title in the danger colour and has no chevron.
Item {
    id: card

    property string iconName
    property string title
    property string subtitle
    property bool destructive: false
    signal clicked()

    implicitHeight: Math.max(64, texts.implicitHeight + 24)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.onPressAction: card.clicked()
    Keys.onReturnPressed: card.clicked()
    Keys.onSpacePressed: card.clicked()

    OrvaneCard {
        anchors.fill: parent
        padding: 0
        Accessible.ignored: true // only the card's look
    }
    OrvaneGradientBox {
        anchors.fill: parent
        radius: 12
        color: OrvaneTheme.tokens.textPrimary
        opacity: area.pressed ? 0.08 : area.containsMouse || card.activeFocus ? 0.04 : 0
    }

    OrvaneIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: card.iconName
        size: 22
        color: card.destructive ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.textPrimary
    }
    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.right: chevron.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        OrvaneText {
            width: parent.width
            text: card.title
            textStyle: "titleMedium"
            color: card.destructive ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.textPrimary
            elide: Text.ElideRight
            Accessible.ignored: true // the card's name
        }
        OrvaneText {
            width: parent.width
            text: card.subtitle
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.textSecondary
            wrapMode: Text.Wrap
            Accessible.ignored: true // the card's description
        }
    }
    OrvaneIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        visible: !card.destructive
        width: visible ? 20 : 0
        name: "chevron_right"
        size: 20
        color: OrvaneTheme.tokens.textTertiary
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.clicked()
    }
}
