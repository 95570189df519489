import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Shell

Item {
    id: sidebar
    objectName: "shellSidebar"
    /// Opens a named route of the root view ("/admin").
    signal openRoute(string name)

    function iconFor(name) {
        return name === "account" ? "person" : name === "wechat" ? "wechat" : "chat"
    }
    /// The destination titles, shared with the toolbar (set by the shell page).
    property var titleFor: function(name) { return name }
    /// The content reaches the panel's right border: rows keep clear of it, so the chosen
    /// row's rounded box shows whole.
    readonly property real rowRightInset: 10

    Column {
        id: header
        width: parent.width
        OrvaneSidebarBrandHeader {
            width: parent.width
            brandName: "Orvane"
        }
        Item { width: 1; height: 12 }
    }

    Flickable {
        id: list
        anchors.top: header.bottom
        anchors.bottom: footer.top
        width: parent.width
        contentHeight: items.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: items
            width: parent.width
            spacing: 6
            Repeater {
                model: ShellModel.destinations
                OrvaneSidebarItem {
                    required property string modelData
                    objectName: "shellDestination_" + modelData
                    width: items.width - sidebar.rowRightInset
                    iconName: sidebar.iconFor(modelData)
                    label: sidebar.titleFor(modelData)
                    selected: ShellModel.destination === modelData
                    onTapped: {
                        ShellModel.select(modelData)
                        ShellModel.hideSidebar()
                    }
                }
            }
            OrvaneSidebarItem {
                objectName: "shellAdminEntry"
                visible: ShellModel.isAdmin
                width: items.width - sidebar.rowRightInset
                iconName: "admin"
                label: qsTr("Admin")
                selected: false
                onTapped: {
                    ShellModel.hideSidebar()
                    const window = sidebar.Window.window
                    if (window && window.openRoute)
                        window.openRoute("/admin")
                }
            }
        }
    }

    Column {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        Item { width: 1; height: 14 }
        OrvaneGradientBox {
            width: parent.width
            height: 1
            color: OrvaneTheme.tokens.hairline
            opacity: 0.6
        }
        Item { width: 1; height: 14 }
        OrvaneSidebarItem {
            objectName: "shellLogout"
            width: parent.width - sidebar.rowRightInset
            iconName: "logout"
            label: qsTr("Logout")
            selected: false
            onTapped: ShellModel.logout()
        }
    }
}
