import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Transient notice bar floating at the bottom centre of its parent. `show(text)` displays a
// message for `duration` ms (a new message replaces the current one); an optional action
// button emits `actionTriggered`.
Item {
    id: root

    property int duration: 4000
    property string text: ""
    property string actionText: ""
    readonly property bool shown: bar.opacity > 0 && bar.visible

    signal actionTriggered()

    function show(message, action) {
        root.text = message
        root.actionText = action === undefined ? "" : action
        bar.visible = true
        bar.opacity = 1
        timer.restart()
    }
    function hide() {
        timer.stop()
        bar.opacity = 0
    }

    anchors.fill: parent
    z: 1000

    Timer {
        id: timer
        interval: root.duration
        onTriggered: root.hide()
    }

    OrvaneGradientBox {
        id: bar
        objectName: "orvaneNoticeBar"
        visible: false
        opacity: 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, 560,
                        Math.max(280, label.implicitWidth + 40
                                      + (actionButton.visible ? actionButton.implicitWidth + 12 : 0)))
        height: row.implicitHeight + 24
        radius: 8
        color: OrvaneTheme.components.noticeBackground
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.text
        onOpacityChanged: if (opacity === 0) visible = false

        Behavior on opacity { NumberAnimation { duration: 160 } }

        OrvaneShadow {
            color: "#30000000"
            offsetY: 4
            blur: 12
            radius: 8
            z: -1
        }

        Row {
            id: row
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            OrvaneText {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - (actionButton.visible ? actionButton.width + row.spacing : 8)
                text: root.text
                textStyle: "bodyMedium"
                color: OrvaneTheme.components.noticeText
                wrapMode: Text.Wrap
            }
            Button {
                id: actionButton
                anchors.verticalCenter: parent.verticalCenter
                visible: root.actionText.length > 0
                flat: true
                text: root.actionText
                Accessible.role: Accessible.Button
                Accessible.name: text
                contentItem: OrvaneText {
                    Accessible.ignored: true
                    text: actionButton.text
                    textStyle: "labelLarge"
                    color: OrvaneTheme.dark ? OrvaneTheme.scheme.primary : "#C9CEE0"
                }
                background: OrvaneGradientBox {
                    radius: 5
                    color: Qt.rgba(1, 1, 1, actionButton.down ? 0.14 : actionButton.hovered ? 0.08 : 0)
                }
                onClicked: {
                    root.actionTriggered()
                    root.hide()
                }
            }
        }
    }
}
