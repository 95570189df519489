import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// The inverted call-to-action of both auth cards.
AbstractButton {
    id: button
    property string label
    implicitHeight: 48
    implicitWidth: 200
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label

    background: OrvaneGradientBox {
        radius: 10
        color: OrvaneTheme.tokens.textPrimary
        opacity: button.enabled ? (button.down ? 0.86 : 1.0) : 0.4
    }
    contentItem: OrvaneText {
        Accessible.ignored: true // the button's name
        text: button.label
        textStyle: "labelLarge"
        font.bold: true
        font.pixelSize: 14
        color: OrvaneTheme.tokens.canvasStart
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
