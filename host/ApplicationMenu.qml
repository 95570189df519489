import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// The host's application menu: a bar with one entry, "Orvane", whose menu holds "About Orvane",
// "Check for Updates…" (second), a separator and "Quit Orvane". The menu and its entries are
// made when it first opens: most runs never open it, and a menu made at start costs memory
// for nothing.
OrvaneGradientBox {
    id: bar
    objectName: "applicationMenuBar"
    required property var window
    /// The menu, once it has been opened.
    property var menu: null

    implicitHeight: 28
    color: OrvaneTheme.tokens.canvasStart
    Accessible.role: Accessible.MenuBar

    OrvaneGradientBox {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: OrvaneTheme.tokens.hairline
    }

    AbstractButton {
        id: entry
        objectName: "applicationMenuEntry"
        readonly property bool highlighted: hovered || (bar.menu !== null && bar.menu.visible)
        height: bar.height - 1
        leftPadding: 12
        rightPadding: 16
        topPadding: 6
        bottomPadding: 6
        hoverEnabled: true
        text: "Orvane"
        Accessible.role: Accessible.MenuItem
        contentItem: OrvaneText {
            text: entry.text
            textStyle: "labelLarge"
            color: OrvaneTheme.tokens.textPrimary
            verticalAlignment: Text.AlignVCenter
        }
        background: OrvaneGradientBox {
            color: entry.highlighted ? OrvaneTheme.tokens.controlFill : "transparent"
            radius: 5
        }
        onPressed: bar.openMenu()
    }

    /// Opens the menu under its entry (making it the first time), or closes it when open.
    function openMenu() {
        if (!menu)
            menu = menuComponent.createObject(bar)
        _makeEntries()
        if (menu.visible)
            menu.close()
        else
            menu.popup(entry, 0, entry.height)
    }

    Component {
        id: menuComponent
        OrvaneMenu {
            objectName: "applicationMenu"
            title: "Orvane"
            // A press on the entry closes the menu through openMenu(), not twice.
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        }
    }

    function _makeEntries() {
        if (menu.count > 0)
            return
        for (const made of [aboutEntry, updatesEntry, separatorEntry, quitEntry])
            menu.addItem(made.createObject(menu.contentItem))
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
