import QtQuick
import Orvane.ThemeKit

// A pill with a label.
OrvaneGradientBox {
    id: root

    property string label
    property string textStyle: "labelSmall"
    property color textColor: OrvaneTheme.tokens.textPrimary
    property real horizontalPadding: 8
    property real verticalPadding: 3

    implicitWidth: caption.implicitWidth + 2 * horizontalPadding
    implicitHeight: caption.implicitHeight + 2 * verticalPadding
    radius: height / 2
    color: OrvaneTheme.tokens.accentSoft

    OrvaneText {
        id: caption
        anchors.centerIn: parent
        text: root.label
        textStyle: root.textStyle
        color: root.textColor
    }
}
