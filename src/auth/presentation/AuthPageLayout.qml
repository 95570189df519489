import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// The layout both auth pages share: brand panel beside the card from `expanded` up, stacked
// above it below that; scrolls when it does not fit, centred vertically when it does.
Item {
    id: page
    property alias scrollObjectName: scroll.objectName
    default property alias cardData: cardSlot.data

    readonly property string sizeClass: width < 600 ? "compact" : width < 840 ? "medium" : width < 1200 ? "expanded" : "large"
    readonly property bool wide: sizeClass === "expanded" || sizeClass === "large"
    readonly property bool shortHeight: height < 600
    readonly property bool compactBrand: sizeClass === "compact" || shortHeight
    readonly property real hPad: ({ compact: 16, medium: 24, expanded: 40, large: 64 })[sizeClass]
    readonly property real vPad: wide ? 20 : 24

    OrvaneScaffoldBackground {
        anchors.fill: parent
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight + 2 * page.vPad)
        // Content that fits stays inside the view, so only a scrolling page needs the clip.
        clip: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: content
            width: scroll.width - 2 * page.hPad
            x: page.hPad
            y: Math.max(page.vPad, (scroll.height - implicitHeight) / 2)
            implicitHeight: page.wide ? Math.max(brand.implicitHeight, cardSlot.implicitHeight)
                                      : column.implicitHeight

            // Stacked: the places of the brand panel and the card, one above the other.
            Column {
                id: column
                width: Math.min(460, parent.width)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: page.compactBrand ? 16 : 24
                Item {
                    id: stackedBrandPlace
                    width: parent.width
                    height: brand.implicitHeight
                }
                Item {
                    id: stackedCardPlace
                    width: parent.width
                    height: cardSlot.implicitHeight
                }
            }

            // One brand panel for both layouts. Wide: two equal halves 48 apart, the panel at
            // the inner edge of the left one, centred vertically; stacked: above the card.
            LoginBrandPanel {
                id: brand
                readonly property real halfWidth: (content.width - 48) / 2
                compact: page.compactBrand
                width: page.wide ? Math.min(420, halfWidth) : column.width
                x: page.wide ? halfWidth - width : column.x
                y: page.wide ? 0 : stackedBrandPlace.y
                anchors.verticalCenter: page.wide ? content.verticalCenter : undefined
            }

            Item {
                id: cardSlot
                implicitHeight: childrenRect.height
                width: page.wide ? Math.min(420, (content.width - 48) / 2) : column.width
                x: page.wide ? (content.width + 48) / 2 : column.x
                y: page.wide ? (content.height - implicitHeight) / 2 : stackedCardPlace.y
            }
        }
    }
}
