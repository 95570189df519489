import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// The slash-command menu, floating 8 px above the top-left corner of `anchorItem` (the
// composer's text field, as far as it is on screen). Keys stay with the field; a tap on a row picks it.
Popup {
    id: menu
    objectName: "composer-slash-menu"

    required property Item anchorItem
    /// Rows: { id, name, description }.
    property var items: []
    property int selectedIndex: 0
    /// Shown while there are items and the field is on screen.
    property bool wanted: false

    /// A row was tapped.
    signal picked(int index)

    parent: anchorItem
    x: 0
    y: -height - 8
    width: Math.min((anchorItem.Window.window ? anchorItem.Window.window.width : 444) - 24, 420)
    height: Math.min(list.contentHeight + topPadding + bottomPadding, 240)
    padding: 4
    modal: false
    dim: false
    focus: false
    closePolicy: Popup.NoAutoClose
    visible: wanted && items.length > 0 && anchorItem.visible && anchorItem.Window.window !== null

    background: Item {
        OrvaneShadow {
            color: OrvaneTheme.scheme.shadow
            offsetY: 4
            blur: 16
            radius: 10
        }
        OrvaneGradientBox {
            anchors.fill: parent
            radius: 10
            color: OrvaneTheme.scheme.surface
            borderWidth: 1
            borderColor: OrvaneTheme.tokens.hairline
        }
    }

    contentItem: ListView {
        id: list
        clip: true
        model: menu.items
        currentIndex: menu.selectedIndex
        boundsBehavior: Flickable.StopAtBounds
        implicitHeight: contentHeight
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Commands")
        onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)

        delegate: AbstractButton {
            id: row
            required property var modelData
            required property int index
            readonly property bool selected: index === menu.selectedIndex

            objectName: "composer-slash-item-" + modelData.id
            width: ListView.view.width
            implicitHeight: 40
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            Accessible.role: Accessible.MenuItem
            Accessible.name: "/" + modelData.name + " " + modelData.description
            Accessible.selected: selected
            onClicked: menu.picked(index)

            background: Rectangle {
                radius: 8
                color: row.selected ? OrvaneTheme.scheme.secondaryContainer
                    : row.hovered ? OrvaneTheme.withAlpha(OrvaneTheme.scheme.onSurface, 0.05) : "transparent"
            }
            contentItem: Row {
                spacing: 12
                OrvaneText {
                    id: name
                    anchors.verticalCenter: parent.verticalCenter
                    text: "/" + row.modelData.name
                    textStyle: "bodyMedium"
                    font.family: "monospace"
                    font.weight: Font.DemiBold
                    color: row.selected ? OrvaneTheme.scheme.onSecondaryContainer : OrvaneTheme.scheme.onSurface
                }
                OrvaneText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.availableWidth - name.width - 12
                    text: row.modelData.description
                    textStyle: "bodySmall"
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: row.selected ? OrvaneTheme.withAlpha(OrvaneTheme.scheme.onSecondaryContainer, 0.78)
                        : OrvaneTheme.scheme.onSurfaceVariant
                }
            }
        }
    }
}
