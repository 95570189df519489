import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// The host's application menu: a bar with one entry, "Orvane", whose menu (ApplicationMenuPopup)
// holds "About Orvane", "Check for Updates…" (second), a separator and "Quit Orvane". The menu
// and the dialogs are loaded and made when first opened: most runs never open them, and a menu
// made at start costs memory for nothing.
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
        if (!menu) {
            menu = _make(Qt.createComponent("qrc:/host/ApplicationMenuPopup.qml"), bar)
            if (!menu)
                return
            menu.aboutChosen.connect(_openAbout)
            menu.checkForUpdatesChosen.connect(_openUpdates)
        }
        if (menu.visible)
            menu.close()
        else
            menu.popup(entry, 0, entry.height)
    }

    // The dialogs are made when first opened: most runs never open them.
    property var _aboutDialog: null
    property var _updatesDialog: null

    function _make(component, parent) {
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(parent, { parent: parent })
    }
    function _openAbout() {
        if (!_aboutDialog)
            _aboutDialog = _make(Qt.createComponent("qrc:/host/AboutDialog.qml"), bar.window.contentItem)
        if (_aboutDialog)
            _aboutDialog.open()
    }
    function _openUpdates() {
        if (!_updatesDialog)
            _updatesDialog = _make(Qt.createComponent("qrc:/Orvane/Updates/CheckForUpdatesDialog.qml"),
                                   bar.window.contentItem)
        if (_updatesDialog)
            _updatesDialog.open()
    }
}
