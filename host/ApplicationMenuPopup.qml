import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// The application menu's pop-up, made by the bar when it first opens. The second entry checks
// for updates, and a separator follows it.
OrvaneMenu {
    id: menu
    objectName: "applicationMenu"
    title: "Orvane"
    // A press on the bar's entry closes the menu through the bar, not twice.
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    signal aboutChosen()
    signal checkForUpdatesChosen()

    OrvaneMenuItem {
        objectName: "aboutMenuItem"
        text: qsTr("About Orvane")
        onTriggered: menu.aboutChosen()
    }
    OrvaneMenuItem {
        objectName: "checkForUpdatesMenuItem"
        text: "Check for Updates\u2026"
        onTriggered: menu.checkForUpdatesChosen()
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
