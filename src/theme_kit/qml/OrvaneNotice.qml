import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Transient notice bar floating at the bottom centre of its parent (or the top, with `atTop`).
// `show(text)` displays a message for `duration` ms (a new message replaces the current one);
// an optional `title` heads it; an optional action button emits `actionTriggered`.
Item {
    id: root

    property int duration: 4000
    property string text: ""
    property string title: ""
    property string actionText: ""
    property bool atTop: false
    readonly property bool shown: bar.opacity > 0 && bar.visible

    signal actionTriggered()

    function show(message, action, heading) {
        root.text = message
        root.title = heading === undefined ? "" : heading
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
        y: root.atTop ? 24 : parent.height - height - 24
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.title.length > 0 ? qsTr("%1: %2").arg(root.title).arg(root.text) : root.text
        width: Math.min(parent.width - 32, 560,
                        Math.max(280, label.implicitWidth + 40
                                      + (actionButton.visible ? actionButton.implicitWidth + 12 : 0)))
        height: row.implicitHeight + 24
        radius: 8
        color: OrvaneTheme.components.noticeBackground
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

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - (actionButton.visible ? actionButton.width + row.spacing : 8)
                spacing: 2
                OrvaneText {
                    visible: root.title.length > 0
                    width: parent.width
                    text: root.title
                    textStyle: "labelLarge"
                    color: OrvaneTheme.components.noticeText
                }
                OrvaneText {
                    id: label
                    width: parent.width
                    text: root.text
                    textStyle: "bodyMedium"
                    color: OrvaneTheme.components.noticeText
                    wrapMode: Text.Wrap
                }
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
