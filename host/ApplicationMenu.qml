import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Updates

// The host's application menu. The second entry checks for updates.
MenuBar {
    id: bar
    objectName: "applicationMenuBar"
    required property var window

    background: Rectangle {
        implicitHeight: 28
        color: OrvaneTheme.tokens.canvasStart
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: OrvaneTheme.tokens.hairline
        }
    }
    delegate: MenuBarItem {
        id: barItem
        contentItem: OrvaneText {
            text: barItem.text
            textStyle: "labelLarge"
            color: OrvaneTheme.tokens.textPrimary
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: barItem.highlighted ? OrvaneTheme.tokens.controlFill : "transparent"
            radius: 5
        }
    }

    OrvaneMenu {
        objectName: "applicationMenu"
        title: "Orvane"

        OrvaneMenuItem {
            objectName: "aboutMenuItem"
            text: qsTr("About Orvane")
            onTriggered: aboutDialog.open()
        }
        OrvaneMenuItem {
            objectName: "checkForUpdatesMenuItem"
            text: "Check for Updates\u2026"
            onTriggered: updatesDialog.open()
        }
        MenuSeparator {
            objectName: "checkForUpdatesSeparator"
        }
        OrvaneMenuItem {
            objectName: "quitMenuItem"
            text: qsTr("Quit Orvane")
            onTriggered: Qt.quit()
        }
    }

    CheckForUpdatesDialog {
        id: updatesDialog
        parent: bar.window.contentItem
    }

    OrvaneDialog {
        id: aboutDialog
        parent: bar.window.contentItem
        anchors.centerIn: parent
        modal: true
        title: "Orvane"
        standardButtons: Dialog.Ok
        OrvaneText {
            text: qsTr("Version %1").arg(Qt.application.version)
        }
    }
}
