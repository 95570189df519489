import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.App
import Orvane.ThemeKit
import Orvane.Shell
import Orvane.Privacy

// Not a CTest test: the account, administration and WeChat screens, each saved as a PNG in
// light and dark, English and Chinese, at 1280 x 800 and (compact) 560 x 800. Run it with the
// screen tour (tests/app/tour); pictures go to $ORVANE_TOUR_OUT (default /tmp/orvane-tour).
TestCase {
    id: tc
    name: "AccountTour"
    when: windowShown

    property var app: null
    readonly property string out: appProbe.environment("ORVANE_TOUR_OUT") || "/tmp/orvane-tour"

    Component {
        id: appComponent
        OrvaneApp {}
    }

    function findIn(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findIn(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    // The whole window, pop-ups included (they live beside the content item).
    function root() { return app.contentItem.parent || app.contentItem }
    function find(name) { return findIn(root(), name) }
    function waitFor(name) {
        tryVerify(function() { const item = find(name); return item !== null && item.visible }, 15000, name)
        return find(name)
    }
    function settle() {
        tryVerify(function() { const stack = find("rootRoutes"); return stack && !stack.busy }, 15000)
        wait(300)
    }
    function shoot(label) {
        wait(450)
        for (const theme of ["dark", "light"]) {
            AppearanceModel.themeMode = theme
            for (const lang of ["en", "zh"]) {
                AppearanceModel.language = lang
                wait(150)
                grabImage(root()).save(out + "/account-" + label + "-" + app.width + "-" + theme + "-" + lang + ".png")
            }
        }
        AppearanceModel.themeMode = "dark"
        AppearanceModel.language = "en"
        wait(120)
    }
    function openSidebar() {
        if (!ShellModel.sidebarVisible)
            mouseClick(waitFor("shellSidebarToggle"))
        tryVerify(function() { return ShellModel.sidebarVisible }, 15000)
        const logout = waitFor("shellLogout")
        let last = -1e9
        tryVerify(function() {
            wait(150)
            const x = logout.mapToItem(null, 0, 0).x
            const still = Math.abs(x - last) < 0.5
            last = x
            return still
        }, 15000)
    }
    function destination(name) {
        openSidebar()
        mouseClick(waitFor("shellDestination_" + name))
        tryVerify(function() { return !ShellModel.sidebarVisible }, 15000)
        wait(400)
    }
    function back() {
        find("rootRoutes").pop()
        settle()
    }
    function closePopup(name) {
        const popup = find(name)
        if (popup && popup.close)
            popup.close()
        keyClick(Qt.Key_Escape)
        wait(250)
    }
    // The pop-up (ChoiceDialog, AdminDialog, ConfirmDialog, menu) whose item is `name`.
    function visibleIn(item, name) {
        if (!item || !item.visible)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = visibleIn(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function popupIn(name) { return visibleIn(app.Overlay.overlay, name) }
    function waitPopup(name) {
        tryVerify(function() { const item = popupIn(name); return item !== null && item.visible }, 15000, name)
        return popupIn(name)
    }

    function signInAsAdmin() {
        const consent = find("consent-agree-action")
        if (consent && consent.visible) {
            mouseClick(waitFor("consent-agree-toggle"))
            mouseClick(waitFor("consent-agree-action"))
        }
        if (!find("shellPage") || !find("shellPage").visible) {
            tryVerify(function() { const stack = find("authStack"); return stack && !stack.busy }, 15000)
            waitFor("loginEmail").text = "admin@demo.orvane.test"
            find("loginPassword").text = demoPassword
            const submit = find("loginSubmit")
            tryVerify(function() { return submit.enabled })
            mouseClick(submit)
        }
        waitFor("shellPage")
    }

    function initTestCase() {
        verify(appProbe.makePath(out), "cannot make " + out)
    }

    function tourAccount() {
        destination("account")
        waitFor("accountHubPage")
        shoot("hub")

        mouseClick(waitFor("account-hub-profile"))
        waitFor("profilePage")
        waitFor("profile-display-name")
        shoot("profile")
        back()

        mouseClick(waitFor("account-hub-password"))
        waitFor("passwordChangePage")
        find("password-current").text = "whatever"
        find("password-new").text = "one new password"
        find("password-confirm").text = "another"
        mouseClick(find("password-submit"))
        tryVerify(function() { return find("password-error").text.length > 0 })
        shoot("password-mismatch")
        back()

        mouseClick(waitFor("account-hub-usage"))
        waitFor("usage-card-day")
        shoot("usage")
        back()

        mouseClick(waitFor("account-hub-theme"))
        waitPopup("choice-dark")
        shoot("theme-chooser")
        keyClick(Qt.Key_Escape)
        wait(250)
        mouseClick(waitFor("account-hub-language"))
        waitPopup("choice-zh")
        shoot("language-chooser")
        keyClick(Qt.Key_Escape)
        wait(250)

        mouseClick(waitFor("account-hub-delete"))
        waitPopup("confirm-dialog-cancel")
        shoot("delete-confirmation")
        mouseClick(popupIn("confirm-dialog-cancel"))
        wait(250)

        mouseClick(waitFor("account-hub-privacy"))
        waitFor("privacy-hub-page")
        shoot("privacy-hub")
        back()
    }

    function tourAdmin() {
        openSidebar()
        mouseClick(waitFor("shellAdminEntry"))
        waitFor("adminPage")
        tryVerify(function() { const list = find("admin-identity-list"); return list && list.count >= 2 }, 15000)
        shoot("admin")

        mouseClick(waitFor("admin-create"))
        waitPopup("admin-create-account")
        shoot("admin-create")
        keyClick(Qt.Key_Escape)
        wait(250)

        // The member's row (administrators come first): role and reset dialogs.
        const list = find("admin-identity-list")
        const memberRow = list.itemAtIndex(1)
        mouseClick(findIn(memberRow, "admin-row-menu"))
        waitPopup("admin-action-role")
        shoot("admin-row-menu")
        mouseClick(popupIn("admin-action-role"))
        waitPopup("admin-role-tenant_admin")
        shoot("admin-role")
        keyClick(Qt.Key_Escape)
        wait(250)
        mouseClick(findIn(memberRow, "admin-row-menu"))
        mouseClick(waitPopup("admin-action-reset"))
        waitPopup("admin-reset-password")
        shoot("admin-reset")
        keyClick(Qt.Key_Escape)
        wait(250)

        // One's own row: role and delete are not offered.
        mouseClick(findIn(list.itemAtIndex(0), "admin-row-menu"))
        const ownRole = waitPopup("admin-action-role")
        mouseMove(ownRole, ownRole.width / 2, ownRole.height / 2)
        wait(900)
        shoot("admin-own-menu")
        keyClick(Qt.Key_Escape)
        wait(250)

        mouseClick(findIn(memberRow, "admin-row-menu"))
        mouseClick(waitPopup("admin-action-delete"))
        waitPopup("confirm-dialog-cancel")
        shoot("admin-delete")
        mouseClick(popupIn("confirm-dialog-cancel"))
        wait(250)
        back()
    }

    function tourWechat() {
        destination("wechat")
        waitFor("wechatConnectScreen")
        shoot("wechat-disconnected")
        mouseClick(waitFor("wechat-connect"))
        waitFor("wechat-ready-card")
        shoot("wechat-ready")
        mouseClick(waitFor("wechat-disconnect"))
        waitPopup("confirm-dialog-cancel")
        shoot("wechat-disconnect")
        mouseClick(popupIn("confirm-dialog-confirm-destructive"))
        waitFor("wechat-disconnected-card")
    }

    function test_tour() {
        for (const width of [1280, 560]) {
            app = appComponent.createObject(null, { width: width, height: 800 })
            wait(500)
            signInAsAdmin()
            tourAccount()
            tourAdmin()
            tourWechat()
            openSidebar()
            mouseClick(waitFor("shellLogout"))
            waitFor("loginPage")
            app.destroy()
            wait(100)
        }
        // Leave the first-start state for the other tours.
        PrivacyModel.withdraw()
    }
}
