import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvane.ThemeKit

// The pending image above the composer's field: its file name and a control to remove it.
Item {
    id: chip

    property string fileName
    signal removeRequested()

    implicitWidth: Math.min(frame.implicitWidth, 360)
    implicitHeight: frame.implicitHeight

    OrvaneGradientBox {
        id: frame
        anchors.fill: parent
        implicitWidth: content.implicitWidth + 16
        implicitHeight: 32
        radius: 8
        color: OrvaneTheme.components.chipBackground
        borderWidth: 1
        borderColor: OrvaneTheme.tokens.hairline
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("Attached image: %1").arg(chip.fileName)

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 4
            spacing: 6
            OrvaneIcon {
                name: "image"
                size: 16
                color: OrvaneTheme.tokens.textSecondary
            }
            OrvaneText {
                Layout.fillWidth: true
                Layout.maximumWidth: 280
                text: chip.fileName
                textStyle: "bodyMedium"
                font.pixelSize: 12
                color: OrvaneTheme.tokens.textPrimary
                elide: Text.ElideMiddle
            }
            AbstractButton {
                id: remove
                objectName: "composer-attachment-remove"
                implicitWidth: 24
                implicitHeight: 24
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Remove image")
                onClicked: chip.removeRequested()
                contentItem: Item {
                    OrvaneIcon {
                        anchors.centerIn: parent
                        name: "close"
                        size: 14
                        color: OrvaneTheme.tokens.textSecondary
                    }
                }
                background: OrvaneGradientBox {
                    radius: 6
                    color: OrvaneTheme.tokens.textPrimary
                    opacity: remove.down ? 0.12 : remove.hovered || remove.visualFocus ? 0.06 : 0
                }
                readonly property OrvaneToolTipOnHover _toolTip: OrvaneToolTipOnHover {
                    target: remove
                    text: remove.Accessible.name
                }
            }
        }
    }
}
