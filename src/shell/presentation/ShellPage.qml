import QtQuick
import Orvane.ThemeKit
import Orvane.Shell

// The signed-in frame: sliding sidebar, toolbar with the page title, the destination's page.
OrvaneDesktopScaffold {
    id: page
    objectName: "shellPage"

    title: destinationTitle(ShellModel.destination)
    sidebarVisible: ShellModel.sidebarVisible
    dismissSidebar: function() { ShellModel.hideSidebar() }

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
            toolTipText: ShellModel.sidebarVisible ? qsTr("Hide navigation") : qsTr("Show navigation")
            onTapped: ShellModel.toggleSidebar()
        }
    ]

    sidebar: ShellSidebar {
        titleFor: page.destinationTitle
    }

    body: ShellContent {
        title: page.title
    }
}
