import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Sideways scrolling for content wider than the answer (code, tables, formulas), with its
// scroll bar shown whenever there is more to see and room below for it. Mouse drags stay
// with the text (selection); the scroll bar and horizontal wheel moves scroll.
Flickable {
    id: scroller

    default property alias content: holder.data
    /// Natural width of the content.
    property real naturalWidth: holder.childrenRect.width
    readonly property bool scrollable: contentWidth > width + 0.5

    implicitHeight: holder.childrenRect.height + (scrollable ? 10 : 0)
    contentWidth: Math.max(width, naturalWidth)
    contentHeight: holder.childrenRect.height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: false
    clip: true

    Item {
        id: holder
        width: scroller.contentWidth
        height: childrenRect.height
    }

    WheelHandler {
        orientation: Qt.Horizontal
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        enabled: scroller.scrollable
        onWheel: (event) => {
            const delta = event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x / 2
            scroller.contentX = Math.max(0, Math.min(scroller.contentWidth - scroller.width,
                                                     scroller.contentX - delta))
        }
    }

    ScrollBar.horizontal: OrvaneScrollBar {
        policy: scroller.scrollable ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        Accessible.name: qsTr("Scroll sideways")
    }
}
