import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.App
import Orvane.ThemeKit
import Orvane.Shell
import Orvane.Privacy

// Not a CTest test: the account, administration and WeChat screens, each saved as a PNG in
// light and dark, English and Chinese, at 1280 x 800 and 600 x 800. Run it with the screen tour
// (tests/app/tour); pictures go to $ORVANE_TOUR_OUT (default /tmp/orvane-tour). WeChat's Save
// and Share appear only below 600, under the desktop window's minimum width, so they are
// photographed by tst_wechat_screen.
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
    // `again` (optional) brings the screen up anew after each switch, for what is worded once
    // when it appears: a confirmation's texts, the password page's mismatch error.
    function shoot(label, again) {
        wait(450)
        for (const theme of ["dark", "light"]) {
            AppearanceModel.themeMode = theme
            for (const lang of ["en", "zh"]) {
                AppearanceModel.language = lang
                wait(150)
                if (again) {
                    again()
                    wait(400)
                }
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
    function cancelConfirmation() {
        mouseClick(popupIn("confirm-dialog-cancel"))
        tryVerify(function() { return popupIn("confirm-dialog-cancel") === null }, 15000)
        wait(200)
    }
    // A press outside the open pop-up closes it (key events would go to the test's own window).
    function dismiss() {
        mouseClick(app.contentItem, 4, app.height - 4)
        wait(300)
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
        settle() // a stack in transition takes no input
        find("password-current").text = "whatever"
        find("password-new").text = "one new password"
        find("password-confirm").text = "another"
        mouseClick(find("password-submit"))
        tryVerify(function() { return find("password-error").text.length > 0 })
        shoot("password-mismatch", function() { mouseClick(find("password-submit")) })
        back()

        mouseClick(waitFor("account-hub-usage"))
        waitFor("usage-card-day")
        shoot("usage")
        back()

        mouseClick(waitFor("account-hub-theme"))
        waitPopup("choice-dark")
        shoot("theme-chooser")
        dismiss()
        mouseClick(waitFor("account-hub-language"))
        waitPopup("choice-zh")
        shoot("language-chooser")
        dismiss()

        const askDelete = function() {
            mouseClick(waitFor("account-hub-delete"))
            waitPopup("confirm-dialog-cancel")
        }
        askDelete()
        shoot("delete-confirmation", function() { cancelConfirmation(); askDelete() })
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
        mouseClick(popupIn("admin-create-role"))
        waitPopup("comboBoxEntry-1")
        shoot("admin-create-role")
        dismiss()
        dismiss()

        // The member's row (administrators come first): role and reset dialogs.
        const list = find("admin-identity-list")
        const memberRow = list.itemAtIndex(1)
        mouseClick(findIn(memberRow, "admin-row-menu"))
        waitPopup("admin-action-role")
        shoot("admin-row-menu")
        mouseClick(popupIn("admin-action-role"))
        waitPopup("admin-role-tenant_admin")
        shoot("admin-role")
        dismiss()
        mouseClick(findIn(memberRow, "admin-row-menu"))
        mouseClick(waitPopup("admin-action-reset"))
        waitPopup("admin-reset-password")
        shoot("admin-reset")
        dismiss()

        // One's own row: role and delete are not offered.
        mouseClick(findIn(list.itemAtIndex(0), "admin-row-menu"))
        const ownRole = waitPopup("admin-action-role")
        mouseMove(ownRole, ownRole.width / 2, ownRole.height / 2)
        wait(900)
        shoot("admin-own-menu")
        dismiss()

        const askDelete = function() {
            mouseClick(findIn(memberRow, "admin-row-menu"))
            mouseClick(waitPopup("admin-action-delete"))
            waitPopup("confirm-dialog-cancel")
        }
        askDelete()
        shoot("admin-delete", function() { cancelConfirmation(); askDelete() })
        mouseClick(popupIn("confirm-dialog-cancel"))
        wait(250)
        back()
    }

    function tourWechat() {
        destination("wechat")
        waitFor("wechatConnectScreen")
        shoot("wechat-disconnected")
        mouseClick(waitFor("wechat-connect"))
        waitFor("wechat-qr")
        shoot("wechat-scanning")
        // The kernel paces the link like a person scanning; the pictures above are of the code.
        verify(find("wechat-scanning-card").visible, "the link became ready while photographing")
        waitFor("wechat-ready-card")
        shoot("wechat-ready")
        const askDisconnect = function() {
            mouseClick(waitFor("wechat-disconnect"))
            waitPopup("confirm-dialog-cancel")
        }
        askDisconnect()
        shoot("wechat-disconnect", function() { cancelConfirmation(); askDisconnect() })
        mouseClick(popupIn("confirm-dialog-confirm-destructive"))
        waitFor("wechat-disconnected-card")
    }

    function test_tour() {
        for (const width of [1280, 600]) {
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
