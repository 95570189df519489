import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// An image over a near-black veil, centred, with wheel zoom and drag; a tap outside the image
// or the close button closes it.
Item {
    id: root

    property string source

    anchors.fill: parent
    focus: true
    opacity: 0
    Component.onCompleted: { opacity = 1; forceActiveFocus() }
    Behavior on opacity { NumberAnimation { duration: 150 } }
    Keys.onEscapePressed: root.destroy()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.92)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.destroy()
        onWheel: wheel => wheel.accepted = true
    }
    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: Math.max(width, picture.width * picture.scale)
        contentHeight: Math.max(height, picture.height * picture.scale)
        clip: true
        Image {
            id: picture
            objectName: "full-screen-image"
            anchors.centerIn: parent
            source: root.source
            width: Math.min(flick.width, sourceSize.width)
            height: Math.min(flick.height, sourceSize.height)
            fillMode: Image.PreserveAspectFit
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Image")
            MouseArea {
                anchors.fill: parent
                onWheel: wheel => {
                    picture.scale = Math.max(1, Math.min(6, picture.scale * (wheel.angleDelta.y > 0 ? 1.15 : 1 / 1.15)))
                }
            }
        }
    }
    OrvaneButton {
        objectName: "image-viewer-close"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        variant: "icon"
        iconName: "close"
        tooltip: qsTr("Close")
        palette.buttonText: "white"
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Close")
        onClicked: root.destroy()
    }
}
