import QtQuick
import QtTest
import Orvane.ThemeKit

Item {
    id: window
    width: 1024
    height: 700

    property int dismissCount: 0
    property int bodyClicks: 0
    property int sidebarClicks: 0

    Component {
        id: shellComponent

        OrvaneDesktopWindowShell {
            anchors.fill: parent
            title: "Conversations"
            leadingActions: [
                OrvaneToolbarIconAction { objectName: "toggle"; iconName: "menu"; toolTipText: "Show navigation" }
            ]
            body: Rectangle {
                color: "transparent"
                MouseArea {
                    anchors.fill: parent
                    onClicked: window.bodyClicks++
                }
            }
            sidebar: Column {
                OrvaneSidebarItem {
                    objectName: "firstItem"
                    width: 200
                    iconName: "chat"
                    label: "Conversations"
                    selected: true
                    onTapped: window.sidebarClicks++
                }
            }
        }
    }

    Component {
        id: bareShell
        OrvaneDesktopWindowShell {
            anchors.fill: parent
            body: Item {}
        }
    }

    TestCase {
        name: "WindowShell"
        when: windowShown

        function init() {
            window.width = 1024
            window.dismissCount = 0
            window.bodyClicks = 0
            window.sidebarClicks = 0
        }

        function makeShell(withDismiss) {
            const shell = createTemporaryObject(shellComponent, window)
            verify(shell)
            if (withDismiss)
                shell.dismissSidebar = function() { window.dismissCount++ }
            return shell
        }

        function child(root, name) {
            const found = findChild(root, name)
            verify(found, name)
            return found
        }

        function test_sidebarIgnoresTapsWhileSliding() {
            const shell = makeShell(true)
            const item = child(shell, "firstItem")
            shell.sidebarVisible = true
            tryVerify(function() { return shell.t > 0.15 && shell.t < 0.9 }, 1000)
            // Mid-slide the tap falls through the sidebar to the dismiss area.
            mouseClick(item, 20, item.height / 2)
            compare(window.sidebarClicks, 0)
            compare(window.dismissCount, 1)
            tryVerify(function() { return shell.t >= 0.999 }, 1000)
            mouseClick(item, 20, item.height / 2)
            compare(window.sidebarClicks, 1)
            // A tap inside the panel is not a tap outside it.
            compare(window.dismissCount, 1)
        }

        function test_tapOutsideDismissesAndStillReachesBody() {
            const shell = makeShell(true)
            shell.sidebarVisible = true
            tryVerify(function() { return shell.t >= 0.999 }, 1000)
            const region = child(shell, "desktopSidebarDismissRegion")
            verify(region.visible)
            mouseClick(shell, 700, 400)
            compare(window.dismissCount, 1)
            compare(window.bodyClicks, 1)
            // Toolbar actions and the arrived sidebar keep their taps to themselves.
            let toggled = 0
            const toggle = child(shell, "toggle")
            toggle.tapped.connect(function() { toggled++ })
            mouseClick(toggle)
            compare(toggled, 1)
            mouseClick(child(shell, "firstItem"))
            compare(window.sidebarClicks, 1)
            compare(window.dismissCount, 1)
        }

        function test_sidebarWithoutDismissCallbackStays() {
            const shell = makeShell(false)
            shell.sidebarVisible = true
            tryVerify(function() { return shell.t >= 0.999 }, 1000)
            verify(!child(shell, "desktopSidebarDismissRegion").visible)
            mouseClick(shell, 700, 400)
            compare(window.bodyClicks, 1)
            compare(window.dismissCount, 0)
            verify(shell.sidebarVisible)
            verify(child(shell, "desktopSidebarPanel").visible)
        }

        function test_narrowWindowHidesHeaderWhileSidebarShows() {
            window.width = 500
            const shell = makeShell(true)
            compare(shell.metrics.sidebarWidth, 280)
            const header = child(shell, "desktopHeaderRow")
            verify(header.visible)
            shell.sidebarVisible = true
            tryVerify(function() { return !header.visible }, 1000)
            tryVerify(function() { return shell.t >= 0.999 }, 1000)
            verify(!header.visible)
            shell.sidebarVisible = false
            tryVerify(function() { return shell.t <= 0.001 }, 1000)
            verify(header.visible)
            verify(!child(shell, "desktopSidebarPanel").visible)
        }

        function test_wideWindowKeepsHeaderWithSidebar() {
            const shell = makeShell(true)
            shell.sidebarVisible = true
            tryVerify(function() { return shell.t >= 0.999 }, 1000)
            verify(child(shell, "desktopHeaderRow").visible)
            compare(child(shell, "desktopHeaderTitle").text, "Conversations")
        }

        function test_replacedBodyLeavesTheShell() {
            const shell = createTemporaryObject(bareShell, window)
            const first = shell.body
            const host = child(shell, "desktopShellBody")
            compare(first.parent, host)
            shell.body = Qt.createQmlObject("import QtQuick; Item {}", window)
            compare(host.children.length, 1)
            compare(host.children[0], shell.body)
            verify(first.parent !== host)
            compare(shell.body.width, host.width)
        }

        function test_noTitleNoActionsNoHeaderBand() {
            const shell = createTemporaryObject(bareShell, window)
            verify(shell)
            compare(shell.metrics.headerBandHeight, 0)
            verify(!child(shell, "desktopHeaderRow").visible)
            compare(child(shell, "desktopShellBody").y, 12)
            shell.title = "Admin"
            compare(shell.metrics.headerBandHeight, 82)
            compare(child(shell, "desktopShellBody").y, 94)
        }
    }
}
