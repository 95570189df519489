import QtQuick
import Orvane.ThemeKit

// A desktop page: the canvas background holding a window shell with the same inputs.
// Every pushed page is one. Children declared inside lie over the whole page (dialogs, notices).
Item {
    id: root

    property string title: ""
    property Item body: null
    property Item sidebar: null
    property list<Item> leadingActions
    property list<Item> trailingActions
    property bool sidebarVisible: false
    /// Called when the user taps outside the shown sidebar; null leaves the sidebar up.
    property var dismissSidebar: null
    property real topSafeInset: 0
    property real bottomSafeInset: 0

    /// The window shell inside (its `t`, `metrics`).
    readonly property alias shell: shell

    OrvaneScaffoldBackground {
        anchors.fill: parent

        OrvaneDesktopWindowShell {
            id: shell
            anchors.fill: parent
            title: root.title
            body: root.body
            sidebar: root.sidebar
            leadingActions: root.leadingActions
            trailingActions: root.trailingActions
            sidebarVisible: root.sidebarVisible
            dismissSidebar: root.dismissSidebar
            topSafeInset: root.topSafeInset
            bottomSafeInset: root.bottomSafeInset
        }
    }
}
