import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// An image sent with a message: 140 wide (at most 160 high); a tap opens it full screen.
// Data that does not decode shows a broken-image placeholder that does nothing.
AbstractButton {
    id: root

    /// The image as a "data:" URL.
    property string source
    readonly property bool broken: image.status === Image.Error || source.length === 0

    implicitWidth: broken ? 120 : 140
    implicitHeight: broken ? 90 : Math.min(160, image.paintedHeight > 0 ? image.paintedHeight : 90)
    enabled: !broken
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Image")
    Accessible.onPressAction: root.clicked()

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            visible: root.broken
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.2)
            OrvaneTintedImage {
                anchors.centerIn: parent
                width: 32
                height: 32
                source: "qrc:/Orvane/Chat/Bubbles/icons/broken_image.svg"
                color: Qt.rgba(1, 1, 1, 0.7)
            }
        }
        Image {
            id: image
            visible: !root.broken
            width: 140
            height: Math.min(160, implicitHeight > 0 ? 140 * implicitHeight / Math.max(1, implicitWidth) : 90)
            fillMode: Image.PreserveAspectCrop
            source: root.source
            asynchronous: false
        }
    }
    onClicked: viewer.createObject(root.Overlay.overlay ? root.Overlay.overlay : root.Window.contentItem,
                                   { source: root.source })

    Component {
        id: viewer
        FullScreenImageView {}
    }
}
