import QtQuick
import Orvane.ThemeKit
import Orvane.Shell

// The signed-in frame: sliding sidebar, toolbar with the page title, the destination's page.
OrvaneDesktopScaffold {
    id: page
    objectName: "shellPage"

    title: destinationTitle(ShellModel.destination)
    sidebarVisible: ShellModel.sidebarVisible
    onDismissSidebar: ShellModel.hideSidebar()

    function destinationTitle(name) {
        if (name === "account")
            return qsTr("Account")
        if (name === "wechat")
            return qsTr("WeChat")
        return qsTr("Conversations")
    }

    leadingActions: [
        OrvaneToolbarIconAction {
            objectName: "shellSidebarToggle"
            iconName: ShellModel.sidebarVisible ? "menu_open" : "menu"
            tooltip: ShellModel.sidebarVisible ? qsTr("Hide navigation") : qsTr("Show navigation")
            onClicked: ShellModel.toggleSidebar()
        }
    ]

    sidebar: ShellSidebar {}

    ShellContent {
        anchors.fill: parent
        title: page.title
    }
}
