import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// The frame of the modal sheets: a 54 % black veil over everything, and centred on it a glass
// panel at most 520 wide (and `maxHeight` high) holding a scrolling column of `content`.
// The veil takes pointer input away from the page below.
Item {
    id: root

    default property alias content: column.data
    /// Unbounded unless set.
    property real maxHeight: Infinity
    property real spacing: 12

    anchors.fill: parent

    OrvaneGradientBox {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.54)
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    Item {
        id: frame
        anchors.centerIn: parent
        width: Math.min(root.width, 520)
        height: Math.min(root.height, root.maxHeight, column.implicitHeight + 2 * (24 + 20))

        OrvaneGlassPanel {
            anchors.fill: parent
            anchors.margins: 24
            radius: 12
            padding: 20

            Flickable {
                anchors.fill: parent
                contentWidth: width
                contentHeight: column.implicitHeight
                interactive: contentHeight > height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: OrvaneScrollBar { policy: ScrollBar.AsNeeded }
                Column {
                    id: column
                    width: parent.width
                    spacing: root.spacing
                }
            }
        }
    }
}
