import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Updates

// The host's application menu. The second entry checks for updates.
MenuBar {
    id: bar
    objectName: "applicationMenuBar"
    required property var window

    Menu {
        objectName: "applicationMenu"
        title: "Orvane"

        MenuItem {
            objectName: "aboutMenuItem"
            text: qsTr("About Orvane")
            onTriggered: aboutDialog.open()
        }
        MenuItem {
            objectName: "checkForUpdatesMenuItem"
            text: "Check for Updates\u2026"
            onTriggered: updatesDialog.open()
        }
        MenuSeparator {
            objectName: "checkForUpdatesSeparator"
        }
        MenuItem {
            objectName: "quitMenuItem"
            text: qsTr("Quit Orvane")
            onTriggered: Qt.quit()
        }
    }

    CheckForUpdatesDialog {
        id: updatesDialog
        parent: bar.window.contentItem
    }

    Dialog {
        id: aboutDialog
        parent: bar.window.contentItem
        anchors.centerIn: parent
        modal: true
        title: "Orvane"
        standardButtons: Dialog.Ok
        Label {
            text: qsTr("Version %1").arg(Qt.application.version)
        }
    }
}
