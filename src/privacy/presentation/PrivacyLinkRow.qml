import QtQuick
import Orvane.ThemeKit

// A tappable row of the privacy hub: icon, title, chevron.
Item {
    id: row

    property string iconName
    property string title
    signal clicked()

    implicitHeight: 52
    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: title
    Accessible.onPressAction: row.clicked()
    Keys.onReturnPressed: row.clicked()
    Keys.onSpacePressed: row.clicked()

    OrvaneGradientBox {
        anchors.fill: parent
        radius: 10
        color: OrvaneTheme.tokens.controlFill
        opacity: area.containsMouse || row.activeFocus ? 1 : 0
    }

    OrvaneIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: row.iconName
        size: 22
        color: OrvaneTheme.tokens.textSecondary
    }
    OrvaneText {
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.right: chevron.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        textStyle: "bodyLarge"
        elide: Text.ElideRight
        text: row.title
        Accessible.ignored: true // the row's name
    }
    OrvaneIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron_right"
        size: 20
        color: OrvaneTheme.tokens.textTertiary
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
}
