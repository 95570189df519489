import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvane.ThemeKit

// One conversation of the list: pin mark, title (with the WeChat pill for the channel's
// conversation) and first prompt on the left; last activity and the "More" button on the right.
// Tap opens it, a long press asks for rename or delete, a right click or "More" opens its menu.
AbstractButton {
    id: tile

    property string sessionId
    property string displayTitle
    property string subtitle
    property string timeText
    property bool pinned
    property bool wechat
    property string accessibleName
    /// The title the rename dialog starts with (empty when it has none).
    property string editableTitle
    /// Drawn with a focus ring (the list's current row while the list has focus).
    property bool current: false

    /// The "More" button or a right click at (x, y) of `anchorItem` asks for the row menu.
    signal menuRequested(Item anchorItem, real x, real y)
    signal sheetRequested()

    readonly property alias moreButton: more

    objectName: "sessionTile_" + sessionId
    implicitHeight: 64
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    leftPadding: 16
    rightPadding: 8
    topPadding: 10
    bottomPadding: 10

    Accessible.role: Accessible.ListItem
    Accessible.name: accessibleName
    Accessible.onPressAction: tile.clicked()

    onPressAndHold: sheetRequested()

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => tile.menuRequested(tile, eventPoint.position.x, eventPoint.position.y)
    }

    contentItem: RowLayout {
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 3

            RowLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 6

                OrvaneIcon {
                    objectName: "sessionTilePin"
                    visible: tile.pinned
                    name: "pin"
                    size: 14
                    color: OrvaneTheme.tokens.textSecondary
                    Accessible.ignored: true
                }
                OrvaneText {
                    objectName: "sessionTileTitle"
                    // Its own width while it fits; cut off with an ellipsis when it does not.
                    Layout.minimumWidth: 0
                    Layout.preferredWidth: implicitWidth
                    Layout.fillWidth: false
                    text: tile.displayTitle
                    textStyle: "titleSmall"
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                OrvanePill {
                    objectName: "sessionTileWechatPill"
                    visible: tile.wechat
                    text: qsTr("WeChat")
                    Accessible.ignored: true
                }
                Item { Layout.fillWidth: true }
            }
            OrvaneText {
                objectName: "sessionTileSubtitle"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 0
                visible: tile.subtitle.length > 0
                text: tile.subtitle
                textStyle: "bodySmall"
                color: OrvaneTheme.tokens.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.ignored: true
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            TabularTime {
                objectName: "sessionTileTime"
                Layout.alignment: Qt.AlignRight
                Layout.rightMargin: 6
                Layout.maximumWidth: 140
                clip: true
                text: tile.timeText
                Accessible.ignored: true
            }
            OrvaneButton {
                id: more
                objectName: "sessionTileMore"
                Layout.alignment: Qt.AlignRight
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                variant: "icon"
                iconName: "more_vert"
                iconSize: 18
                focusPolicy: Qt.NoFocus
                tooltip: qsTr("More")
                Accessible.role: Accessible.Button
                Accessible.name: tooltip
                onClicked: tile.menuRequested(more, 0, more.height)
            }
        }
    }

    background: Item {
        OrvaneGradientBox {
            anchors.fill: parent
            radius: 10
            color: OrvaneTheme.components.cardFill
            borderWidth: tile.current ? 1.5 : 0.5
            borderColor: tile.current ? OrvaneTheme.components.inputBorderFocused : OrvaneTheme.components.cardBorder

            OrvaneGradientBox {
                anchors.fill: parent
                radius: 10
                color: OrvaneTheme.tokens.textPrimary
                opacity: tile.down ? 0.08 : tile.hovered ? 0.04 : 0
                Behavior on opacity { NumberAnimation { duration: 90 } }
            }
        }
    }
}
