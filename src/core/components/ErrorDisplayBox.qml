import QtQuick
import Orvane.ThemeKit

// An error line of fixed height, so showing or clearing the error does not move the layout.
Item {
    id: root

    /// The error text; empty shows nothing.
    property string text
    property real boxHeight: 20
    property string textStyle: "bodySmall"
    property color color: OrvaneTheme.tokens.danger

    implicitHeight: boxHeight
    implicitWidth: label.implicitWidth

    OrvaneText {
        id: label
        anchors.fill: parent
        visible: root.text.length > 0
        text: root.text
        textStyle: root.textStyle
        color: root.color
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
