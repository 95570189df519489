import QtQuick
import Orvane.ThemeKit

// A small label over its value, as in the information lists.
Column {
    id: root

    property string label
    property string value

    spacing: 6

    OrvaneText {
        width: parent.width
        textStyle: "labelSmall"
        color: OrvaneTheme.tokens.textSecondary
        text: root.label
    }
    OrvaneText {
        width: parent.width
        textStyle: "bodyMedium"
        wrapMode: Text.Wrap
        text: root.value
    }
}
