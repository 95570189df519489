import QtQuick
import Orvane.ThemeKit

// Text in one of the theme's named styles (displayLarge … labelSmall), primary text colour.
// Plain text by default: screens show server and user text, which must never turn into markup.
Text {
    id: root

    /// Name of the theme text style.
    property string textStyle: "bodyMedium"
    /// Line height as a multiple of the size; the style's by default.
    property real lineHeightFactor: _style.lineHeight

    readonly property var _style: OrvaneTheme.textStyle(textStyle)

    // Every text read on screen is read by a screen reader too (a control that shows its own
    // name in one sets `Accessible.ignored` on it); headline styles are headings.
    Accessible.role: textStyle.startsWith("headline") ? Accessible.Heading : Accessible.StaticText
    Accessible.name: text
    // A place kept for a text that is not there yet (an error line) says nothing.
    Accessible.ignored: text.length === 0

    color: OrvaneTheme.tokens.textPrimary
    textFormat: Text.PlainText
    font.family: OrvaneTheme.fontFamily
    font.pixelSize: _style.pixelSize
    font.weight: _style.weight
    font.letterSpacing: _style.letterSpacing
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.round(font.pixelSize * lineHeightFactor)
}
