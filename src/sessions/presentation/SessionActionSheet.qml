import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Orvane.ThemeKit

// The sheet a long press on a row raises from the bottom edge: rename or delete.
Popup {
    id: sheet

    signal renameChosen()
    signal deleteChosen()

    objectName: "sessionActionSheet"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width : 520, 520)
    x: parent ? (parent.width - width) / 2 : 0
    height: implicitHeight
    y: parent ? parent.height - implicitHeight : 0
    topPadding: 10
    bottomPadding: 18
    leftPadding: 6
    rightPadding: 6

    T.Overlay.modal: OrvaneGradientBox {
        color: OrvaneTheme.scheme.scrim
    }

    contentItem: Column {
        spacing: 2

        OrvaneGradientBox {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 4
            radius: 2
            color: OrvaneTheme.tokens.textSecondary
            opacity: 0.4
        }
        Item { width: 1; height: 8 }
        OrvaneMenuItem {
            objectName: "sessionSheetRename"
            width: parent.width
            iconName: "edit"
            text: qsTr("Rename")
            Accessible.role: Accessible.MenuItem
            Accessible.name: text
            onTriggered: {
                sheet.close()
                sheet.renameChosen()
            }
        }
        OrvaneMenuItem {
            objectName: "sessionSheetDelete"
            width: parent.width
            iconName: "delete"
            destructive: true
            text: qsTr("Delete")
            Accessible.role: Accessible.MenuItem
            Accessible.name: text
            onTriggered: {
                sheet.close()
                sheet.deleteChosen()
            }
        }
    }

    background: Item {
        OrvaneShadow {
            color: OrvaneTheme.components.menuShadow
            offsetY: -4
            blur: 18
            radius: 14
        }
        OrvaneGradientBox {
            anchors.fill: parent
            radius: 14
            color: OrvaneTheme.components.menuBackground
            borderWidth: 1
            borderColor: OrvaneTheme.components.menuBorder
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 140 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 }
    }
}
