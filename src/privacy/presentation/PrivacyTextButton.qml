import QtQuick
import Orvane.ThemeKit

// A text button whose label and icon take `tint` (e.g. textSecondary, danger).
OrvaneButton {
    id: control

    property color tint: OrvaneTheme.tokens.textSecondary
    property string textStyle: "labelLarge"

    variant: "text"

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            OrvaneIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.iconName.length > 0
                name: control.iconName
                size: control.iconSize
                color: control.tint
                opacity: control.enabled ? 1 : 0.5
            }
            OrvaneText {
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true // the button's name
                text: control.text
                textStyle: control.textStyle
                color: control.tint
                opacity: control.enabled ? 1 : 0.5
            }
        }
    }
}
