import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.ThemeKit
import Orvane.Components
import Orvane.WeChat

// The WeChat screen in a window `width` wide, through its three phases against the kernel's
// simulator.
Item {
    id: rootItem
    height: 820

    property bool expectCompact: false
    property string label

    // The window's canvas, as in the app.
    Rectangle {
        anchors.fill: parent
        color: OrvaneTheme.tokens.canvasStart
    }
    WechatConnectScreen {
        id: screen
        width: parent.width
        height: parent.height
    }

    TestCase {
        name: "WechatScreen"
        when: windowShown

        function findIn(item, name) {
            if (!item)
                return null
            if (item.objectName === name && item.visible)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findIn(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }
        function find(name) { return findIn(rootItem.Window.contentItem, name) }
        function shoot(phase) {
            const out = probe.environment("ORVANE_TOUR_OUT")
            if (out.length === 0)
                return
            for (const theme of [true, false]) {
                OrvaneTheme.dark = theme
                wait(150)
                grabImage(rootItem).save(out + "/wechat-" + phase + "-" + rootItem.width + "-" + (theme ? "dark" : "light") + ".png")
            }
            OrvaneTheme.dark = true
        }

        function test_threePhases() {
            compare(screen.compact, rootItem.expectCompact)
            compare(screen.model.phase, "disconnected")
            verify(find("wechat-connect").enabled)
            shoot("disconnected")

            mouseClick(find("wechat-connect"))
            verify(screen.model.connecting)
            verify(!find("wechat-connect").enabled)
            tryCompare(screen.model, "phase", "scanning", 15000)
            tryVerify(function() { return find("wechat-qr") !== null }, 15000)
            compare(find("wechat-qr").Accessible.name, "WeChat connection QR code")
            const steps = find("wechat-steps")
            compare(steps.children.length - 1, rootItem.expectCompact ? 4 : 3) // the Repeater counts too
            compare(find("wechat-save") !== null, rootItem.expectCompact)
            compare(find("wechat-share") !== null, rootItem.expectCompact)
            if (rootItem.expectCompact) {
                const notices = []
                screen.model.noticeRequested.connect(message => notices.push(message))
                const savedBefore = probe.saved()
                mouseClick(find("wechat-save"))
                compare(probe.saved(), savedBefore + 1)
                compare(notices[notices.length - 1], "QR code saved to your album.")
                const sharedBefore = probe.shared()
                mouseClick(find("wechat-share"))
                compare(probe.shared(), sharedBefore + 1)
                compare(notices[notices.length - 1], "QR code copied to the clipboard.")
            }

            shoot("scanning")

            tryCompare(screen.model, "phase", "ready", 15000)
            verify(find("wechat-ready-card") !== null)
            shoot("ready")

            // Disconnecting asks first; cancelling keeps the link.
            mouseClick(find("wechat-disconnect"))
            tryVerify(function() { return find("confirm-dialog-cancel") !== null }, 10000)
            mouseClick(find("confirm-dialog-cancel"))
            tryVerify(function() { return find("confirm-dialog-cancel") === null }, 10000)
            compare(screen.model.phase, "ready")
            mouseClick(find("wechat-disconnect"))
            tryVerify(function() { return find("confirm-dialog-confirm-destructive") !== null }, 10000)
            mouseClick(find("confirm-dialog-confirm-destructive"))
            tryCompare(screen.model, "phase", "disconnected", 10000)
            verify(find("wechat-connect").enabled)
        }
    }
}
