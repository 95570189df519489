import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// The host's application menu. The second entry checks for updates.
MenuBar {
    id: bar
    objectName: "applicationMenuBar"
    required property var window

    background: OrvaneGradientBox {
        implicitHeight: 28
        color: OrvaneTheme.tokens.canvasStart
        OrvaneGradientBox {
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
        background: OrvaneGradientBox {
            color: barItem.highlighted ? OrvaneTheme.tokens.controlFill : "transparent"
            radius: 5
        }
    }

    OrvaneMenu {
        id: appMenu
        objectName: "applicationMenu"
        title: "Orvane"
        // The entries are made when the menu first opens: most runs never open it.
        onAboutToShow: bar._makeEntries()
    }

    function _makeEntries() {
        if (appMenu.count > 0)
            return
        for (const entry of [aboutEntry, updatesEntry, separatorEntry, quitEntry])
            appMenu.addItem(entry.createObject(appMenu.contentItem))
    }

    Component {
        id: aboutEntry
        OrvaneMenuItem {
            objectName: "aboutMenuItem"
            text: qsTr("About Orvane")
            onTriggered: bar._openAbout()
        }
    }
    Component {
        id: updatesEntry
        OrvaneMenuItem {
            objectName: "checkForUpdatesMenuItem"
            text: "Check for Updates\u2026"
            onTriggered: bar._openUpdates()
        }
    }
    Component {
        id: separatorEntry
        MenuSeparator {
            objectName: "checkForUpdatesSeparator"
        }
    }
    Component {
        id: quitEntry
        OrvaneMenuItem {
            objectName: "quitMenuItem"
            text: qsTr("Quit Orvane")
            onTriggered: Qt.quit()
        }
    }

    // The dialogs are made when first opened: most runs never open them.
    property var _aboutDialog: null
    property var _updatesDialog: null

    function _make(component) {
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(bar.window.contentItem, { parent: bar.window.contentItem })
    }
    function _openAbout() {
        if (!_aboutDialog)
            _aboutDialog = _make(aboutDialog)
        if (_aboutDialog)
            _aboutDialog.open()
    }
    function _openUpdates() {
        if (!_updatesDialog)
            _updatesDialog = _make(Qt.createComponent("qrc:/Orvane/Updates/CheckForUpdatesDialog.qml"))
        if (_updatesDialog)
            _updatesDialog.open()
    }

    Component {
        id: aboutDialog
        OrvaneDialog {
            objectName: "aboutDialog"
            anchors.centerIn: parent
            modal: true
            title: "Orvane"
            standardButtons: Dialog.Ok
            OrvaneText {
                text: qsTr("Version %1").arg(Qt.application.version)
            }
        }
    }
}
