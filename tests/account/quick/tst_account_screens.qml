import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.ThemeKit
import Orvane.Account
import Orvane.Admin

// The account hub, its pages and the administration page against the local kernel, in a
// window that stacks pages the way the root view does. With ORVANE_TOUR_OUT set, each screen is
// also saved as a PNG in dark and light, English and Chinese.
TestCase {
    id: tc
    name: "AccountScreens"
    when: windowShown

    property var window: null
    readonly property string out: probe.environment("ORVANE_TOUR_OUT")

    Component {
        id: harness
        ApplicationWindow {
            id: win
            width: 1100
            height: 760
            visible: true
            color: OrvaneTheme.tokens.canvasStart
            function pushPage(url, properties) { return stack.push(url, properties || {}) }
            function showNotice(message, title) { notice.show(message, undefined, title) }
            StackView {
                id: stack
                objectName: "rootRoutes"
                anchors.fill: parent
                initialItem: Item {
                    AccountHubPage {
                        x: 16
                        y: 16
                        width: parent.width - 32
                    }
                }
            }
            OrvaneNotice {
                id: notice
                objectName: "appNotice"
                atTop: true
            }
        }
    }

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
    function root() { return window.contentItem.parent }
    function find(name) { return visibleIn(root(), name) }
    function waitFor(name) {
        tryVerify(function() { return find(name) !== null }, 10000, name + " shown")
        return find(name)
    }
    function settle() {
        tryVerify(function() { return !find("rootRoutes").busy }, 10000)
        wait(200)
    }
    // A press outside the open pop-up closes it (the test's key events go to its own window).
    function dismiss() {
        mouseClick(window.contentItem, 4, window.height - 4)
    }
    function back() {
        find("rootRoutes").pop()
        settle()
    }
    function shoot(label) {
        if (out.length === 0)
            return
        wait(300)
        for (const dark of [true, false]) {
            OrvaneTheme.dark = dark
            for (const chinese of [false, true]) {
                probe.setChinese(chinese)
                OrvaneTheme.chineseText = chinese
                wait(150)
                grabImage(root()).save(out + "/screens-" + label + "-" + window.width + "-" + (dark ? "dark" : "light") + "-" + (chinese ? "zh" : "en") + ".png")
            }
        }
        OrvaneTheme.dark = true
        probe.setChinese(false)
        OrvaneTheme.chineseText = false
        wait(100)
    }

    function initTestCase() {
        window = harness.createObject(null)
        verify(window)
        OrvaneTheme.dark = true
        waitFor("accountHubPage")
    }
    function cleanupTestCase() {
        window.destroy()
    }

    function test_01_hub() {
        for (const name of ["profile", "password", "usage", "theme", "language", "privacy", "sign-out", "delete"])
            verify(find("account-hub-" + name), name)
        compare(find("account-hub-profile").Accessible.name, "Profile")
        shoot("hub")
    }

    function test_02_profileSavesTheTrimmedName() {
        mouseClick(waitFor("account-hub-profile"))
        waitFor("profilePage")
        settle() // a stack in transition takes no input
        tryVerify(function() { return Profile.hasProfile && !Profile.loading })
        const field = waitFor("profile-display-name")
        field.text = "  Ada Admin  "
        mouseClick(waitFor("profile-save"))
        tryCompare(Profile, "displayName", "Ada Admin")
        tryVerify(function() { return find("appNotice") !== null })
        compare(find("profile-role").Accessible.name, "Role: " + Profile.role)
        shoot("profile")
        back()
    }

    function test_03_passwordChecksBeforeSending() {
        mouseClick(waitFor("account-hub-password"))
        waitFor("passwordChangePage")
        settle() // a stack in transition takes no input
        waitFor("password-current").text = demoPassword
        find("password-new").text = "a new password"
        find("password-confirm").text = "a new passwort"
        mouseClick(find("password-submit"))
        tryCompare(find("password-error"), "text", "Passwords do not match")
        verify(!PasswordChange.busy)
        // One eye shows both new-password fields, not the current one.
        mouseClick(find("password-new-toggle"))
        compare(find("password-new").echoMode, TextInput.Normal)
        compare(find("password-confirm").echoMode, TextInput.Normal)
        compare(find("password-current").echoMode, TextInput.Password)
        compare(find("password-confirm-toggle").Accessible.name, "Hide password")
        shoot("password-mismatch")
        // The server's answer for a wrong current password; the user stays.
        find("password-current").text = "not the password"
        find("password-confirm").text = "a new password"
        mouseClick(find("password-submit"))
        tryCompare(find("password-error"), "text", "Current password is incorrect")
        verify(find("passwordChangePage"))
        back()
        // Nothing typed stays behind.
        mouseClick(waitFor("account-hub-password"))
        settle()
        compare(waitFor("password-current").text, "")
        compare(find("password-error").text, "")
        back()
    }

    function test_04_usage() {
        mouseClick(waitFor("account-hub-usage"))
        waitFor("usagePage")
        settle()
        waitFor("usage-card-day")
        const day = find("usage-card-day")
        tryCompare(visibleIn(day, "usage-used"), "text", "0")
        verify(visibleIn(day, "usage-limit").text.indexOf(" tokens") > 0)
        verify(visibleIn(day, "usage-reset").text.indexOf("Resets in") === 0)
        // A screen reader hears the card as one line, the figures as a sighted user reads them.
        compare(day.Accessible.name, "Today: 0 / " + visibleIn(day, "usage-limit").text.split(" / ")[1]
                + ", " + visibleIn(day, "usage-reset").text)
        compare(visibleIn(day, "usage-used").Accessible.role, Accessible.StaticText)
        shoot("usage")
        back()
    }

    function test_05_choosers() {
        mouseClick(waitFor("account-hub-theme"))
        waitFor("choice-dark")
        shoot("theme-chooser")
        mouseClick(find("choice-light"))
        tryVerify(function() { return find("choice-light") === null })
        tryCompare(AccountHub, "themeMode", "light")
        compare(probe.preference("orvane.theme"), "light")
        // Dismissing changes nothing.
        mouseClick(waitFor("account-hub-theme"))
        waitFor("choice-system")
        dismiss()
        tryVerify(function() { return find("choice-system") === null })
        compare(AccountHub.themeMode, "light")
        mouseClick(waitFor("account-hub-theme"))
        mouseClick(waitFor("choice-dark"))
        tryCompare(AccountHub, "themeMode", "dark")
        tryVerify(function() { return find("choice-dark") === null })

        mouseClick(waitFor("account-hub-language"))
        waitFor("choice-zh")
        shoot("language-chooser")
        mouseClick(find("choice-zh"))
        tryCompare(AccountHub, "language", "zh")
        tryVerify(function() { return find("choice-zh") === null })
        mouseClick(waitFor("account-hub-language"))
        mouseClick(waitFor("choice-en"))
        tryCompare(AccountHub, "language", "en")
        tryVerify(function() { return find("choice-en") === null })
        wait(200)
    }

    function test_06_deleteAsksFirst() {
        mouseClick(waitFor("account-hub-delete"))
        waitFor("confirm-dialog-cancel")
        shoot("delete-confirmation")
        mouseClick(find("confirm-dialog-cancel"))
        tryVerify(function() { return find("confirm-dialog-cancel") === null })
        verify(!AccountHub.deleting)
    }

    function test_07_adminDialogsCheckBeforeSending() {
        window.pushPage("qrc:/Orvane/Admin/AdminPage.qml")
        waitFor("adminPage")
        settle() // a stack in transition takes no input
        const list = waitFor("admin-identity-list")
        tryVerify(function() { return Admin.count >= 2 && list.count >= 2 })
        const before = Admin.count
        compare(visibleIn(list.itemAtIndex(0), "admin-self-chip").label, "you")
        shoot("admin")

        // An empty account sends nothing; the dialog stays open.
        mouseClick(waitFor("admin-create"))
        waitFor("admin-create-account")
        shoot("admin-create")
        mouseClick(find("admin-dialog-confirm"))
        wait(300)
        compare(Admin.count, before)
        verify(find("admin-create-account"))

        // A taken e-mail: the dialog stays open and the page's error bar says why.
        find("admin-create-account").text = "member@demo.orvane.test"
        find("admin-create-password").text = "pw"
        mouseClick(find("admin-dialog-confirm"))
        tryVerify(function() { return Admin.error.length > 0 })
        verify(find("admin-create-account"))
        waitFor("admin-error-bar")
        shoot("admin-create-failed")
        dismiss()
        tryVerify(function() { return find("admin-create-account") === null })
        mouseClick(waitFor("admin-error-close"))
        tryCompare(Admin, "error", "")

        // Role dialog: Save only once another role is chosen.
        mouseClick(visibleIn(list.itemAtIndex(1), "admin-row-menu"))
        waitFor("admin-action-role")
        shoot("admin-row-menu")
        mouseClick(find("admin-action-role"))
        waitFor("admin-role-tenant_admin")
        tryVerify(function() { const b = find("admin-dialog-confirm"); return b && !b.enabled })
        mouseClick(find("admin-role-tenant_admin"))
        tryVerify(function() { return find("admin-dialog-confirm").enabled })
        shoot("admin-role")
        dismiss()
        tryVerify(function() { return find("admin-role-tenant_admin") === null })

        mouseClick(visibleIn(list.itemAtIndex(1), "admin-row-menu"))
        mouseClick(waitFor("admin-action-reset"))
        waitFor("admin-reset-password")
        shoot("admin-reset")
        dismiss()
        tryVerify(function() { return find("admin-reset-password") === null })

        // One's own row: role and delete are not allowed, reset is.
        mouseClick(visibleIn(list.itemAtIndex(0), "admin-row-menu"))
        const ownRole = waitFor("admin-action-role")
        verify(!ownRole.allowed)
        verify(!find("admin-action-delete").allowed)
        verify(find("admin-action-reset").allowed)
        compare(ownRole.Accessible.description, "You can't change your own role")
        mouseMove(ownRole, ownRole.width / 2, ownRole.height / 2)
        shoot("admin-own-menu")
        mouseClick(ownRole)
        wait(300)
        compare(find("admin-role-tenant_admin"), null)

        mouseClick(visibleIn(list.itemAtIndex(1), "admin-row-menu"))
        mouseClick(waitFor("admin-action-delete"))
        waitFor("confirm-dialog-cancel")
        shoot("admin-delete")
        mouseClick(find("confirm-dialog-cancel"))
        tryVerify(function() { return find("confirm-dialog-cancel") === null })
        compare(Admin.count, before)
        back()
    }

    // The role comes from the drop-down, in the theme's look (not the light default in the dark
    // theme), and reaches the server.
    function test_08_createdUserGetsTheChosenRole() {
        window.pushPage("qrc:/Orvane/Admin/AdminPage.qml")
        waitFor("adminPage")
        settle()
        tryVerify(function() { return Admin.count >= 2 })
        OrvaneTheme.dark = true
        mouseClick(waitFor("admin-create"))
        const box = waitFor("admin-create-role")
        compare(box.displayText, "user")
        compare(findChild(box, "comboBoxBox").color, OrvaneTheme.components.inputFill)
        compare(box.Accessible.name, "Role: user")

        waitFor("admin-create-account").text = "ops@demo.orvane.test"
        find("admin-create-password").text = "pw for ops"
        mouseClick(box)
        const entry = waitFor("comboBoxEntry-1")
        compare(entry.text, "tenant_admin")
        compare(entry.Accessible.role, Accessible.ListItem)
        mouseClick(entry)
        tryCompare(box, "displayText", "tenant_admin")
        compare(box.currentValue, "tenant_admin")
        compare(box.Accessible.name, "Role: tenant_admin")
        // A new language words the entries anew; the choice stays.
        probe.setChinese(true)
        OrvaneTheme.chineseText = true
        tryVerify(function() { return box.textAt(0) === "用户" })
        wait(100)
        compare(box.displayText, "tenant_admin")
        compare(box.Accessible.name, "角色：tenant_admin")
        probe.setChinese(false)
        OrvaneTheme.chineseText = false
        tryVerify(function() { return box.textAt(0) === "user" })
        wait(100)
        compare(box.displayText, "tenant_admin")
        shoot("admin-create-role")

        mouseClick(find("admin-dialog-confirm"))
        tryVerify(function() { return find("admin-create-account") === null }, 10000)
        const created = Admin.rows.filter(function(row) { return row.email === "ops@demo.orvane.test" })
        compare(created.length, 1)
        compare(created[0].role, "tenant_admin")
        back()
    }

    // Label and value read as one; Chinese puts a full-width colon between them, no space.
    // Last, as it leaves the pages it switched the language on.
    function test_09_chineseLabelsTakeAFullWidthColon() {
        while (find("rootRoutes").depth > 1)
            back()
        mouseClick(waitFor("account-hub-profile"))
        waitFor("profilePage")
        settle()
        const role = waitFor("profile-role")
        compare(role.Accessible.name, "Role: " + Profile.role)
        probe.setChinese(true)
        try {
            tryCompare(role.Accessible, "name", "角色：" + Profile.role)
        } finally {
            probe.setChinese(false)
        }
        back()
    }
}
