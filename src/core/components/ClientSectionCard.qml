import QtQuick
import Orvane.ThemeKit

// A titled card with a diagonal gradient; children go in a column under the title and take
// its width with `width: parent.width`.
Item {
    id: root

    property string title
    default property alias content: body.data

    readonly property bool hasTitle: title.trim().length > 0

    implicitWidth: inner.implicitWidth + 20
    implicitHeight: inner.implicitHeight + 20 + 12

    OrvaneGradientBox {
        id: card
        width: parent.width
        height: inner.implicitHeight + 20
        radius: 14
        colors: [OrvaneTheme.tokens.glassHighlight, OrvaneTheme.tokens.glassFill, OrvaneTheme.tokens.insetSurface]
        stops: [0, 0.46, 1]
        borderColor: OrvaneTheme.tokens.hairline
        borderWidth: 0.5
        clip: true

        Column {
            id: inner
            x: 10
            y: 10
            width: parent.width - 20
            OrvaneText {
                visible: root.hasTitle
                width: parent.width
                text: root.title
                textStyle: "titleLarge"
                wrapMode: Text.Wrap
                bottomPadding: 10
            }
            Column {
                id: body
                width: parent.width
            }
        }
    }
}
