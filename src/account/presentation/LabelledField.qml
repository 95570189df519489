import QtQuick
import Orvane.ThemeKit

// A read-only, selectable value under its label.
Column {
    id: field

    property string label
    property string value

    spacing: 4
    Accessible.role: Accessible.StaticText
    // A label and its value, read as one ("Role: member"); Chinese takes a full-width colon.
    Accessible.name: qsTr("%1: %2").arg(label).arg(value)

    OrvaneText {
        width: parent.width
        text: field.label
        textStyle: "labelLarge"
        color: OrvaneTheme.tokens.textSecondary
        Accessible.ignored: true
    }
    TextEdit {
        width: parent.width
        text: field.value
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: OrvaneTheme.tokens.textPrimary
        selectionColor: OrvaneTheme.tokens.accentSoft
        selectedTextColor: OrvaneTheme.tokens.textPrimary
        font.family: OrvaneTheme.fontFamily
        font.pixelSize: 15
        Accessible.ignored: true
    }
}
