import QtQuick
import QtTest
import Orvane.App
import Orvane.ThemeKit
import Orvane.Privacy

// The app end to end against the local kernel: one window, flows in order.
TestCase {
    id: tc
    name: "AppFlows"
    when: windowShown

    property var app: null

    Component {
        id: appComponent
        OrvaneApp {}
    }

    function findIn(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const kids = item.children
        for (let i = 0; i < kids.length; ++i) {
            const found = findIn(kids[i], name)
            if (found)
                return found
        }
        return null
    }
    function find(name) { return findIn(app.contentItem, name) }
    function waitFor(name) {
        tryVerify(function() { return find(name) !== null && find(name).visible }, 10000, name + " shown")
        return find(name)
    }
    function signIn(email, password) {
        const emailField = waitFor("loginEmail")
        emailField.text = email
        find("loginPassword").text = password
        const submit = find("loginSubmit")
        tryVerify(function() { return submit.enabled })
        mouseClick(submit)
    }
    function appearanceShownSidebar() { return find("shellSidebar") !== null && find("shellSidebar").visible }

    function initTestCase() {
        app = appComponent.createObject(null, { width: 1280, height: 800 })
        verify(app)
    }

    function cleanupTestCase() {
        if (app)
            app.destroy()
    }

    function agreeToTerms() {
        const agree = waitFor("consent-agree-action")
        verify(!agree.enabled)
        mouseClick(waitFor("consent-agree-toggle"))
        tryVerify(function() { return agree.enabled })
        mouseClick(agree)
    }

    function test_01_firstStartGoesToSignInWithTheLockedWorkspace() {
        // An empty preference store: the consent screen first, nothing of the app behind it.
        waitFor("consent-agree-action")
        compare(find("loginPage"), null)
        agreeToTerms()
        waitFor("loginPage")
        verify(appProbe.preference("orvane.active_workspace_id").length > 0)
        compare(find("onboardingScreen"), null)
        // Controls carry their keys.
        for (const key of ["loginEmail", "loginPassword", "loginRememberMeCheckbox", "loginAutoLoginCheckbox",
                           "loginSubmit", "loginGoToSignup"])
            verify(find(key) !== null, key)
    }

    function test_02_wrongPasswordShowsTheServersError() {
        signIn("member@demo.orvane.test", "not-the-password")
        const error = find("loginError")
        tryVerify(function() { return error.text.length > 0 }, 10000)
        verify(find("loginPage").visible)
        compare(find("shellPage"), null)
        tryVerify(function() { return find("loginSubmit").enabled })
    }

    function test_03_signInReachesTheShellAndConnects() {
        signIn("member@demo.orvane.test", demoPassword)
        waitFor("shellPage")
        tryVerify(function() { return appProbe.liveState() === "authed" }, 10000)
        verify(appProbe.dispatcherStarted())
        // A member sees the three destinations and no administration entry.
        mouseClick(waitFor("shellSidebarToggle"))
        waitFor("shellDestination_conversations")
        verify(find("shellDestination_account").visible)
        verify(find("shellDestination_wechat").visible)
        verify(!find("shellAdminEntry").visible)
    }

    // The chat screens are not part of the app's start: the first chat page loads them, in the
    // language in effect then.
    function test_03a_theFirstChatPageLoadsTheChatScreens() {
        verify(!appProbe.chatScreensResourcesPresent(), "chat modules present before any chat page")
        verify(!appProbe.adminResourcesPresent(), "the administration module present before it is opened")
        AppearanceModel.language = "zh"
        app.openRoute("/chat", "")
        const page = waitFor("chatPage")
        verify(appProbe.chatScreensLoaded())
        waitFor("chat-composer")
        tryCompare(find("chat-back"), "toolTipText", "返回对话列表")
        AppearanceModel.language = "en"
        tryCompare(find("chat-back"), "toolTipText", "Back to conversations")
        page.back()
        tryVerify(function() { return find("chatPage") === null }, 5000)
        waitFor("shellPage")
        // Opened again, from the library already loaded.
        app.openRoute("/chat", "")
        waitFor("chat-composer")
        find("chatPage").back()
        tryVerify(function() { return find("chatPage") === null }, 5000)
    }

    function test_04_signOutReturnsToSignInAndClosesTheSocket() {
        if (!appearanceShownSidebar())
            mouseClick(waitFor("shellSidebarToggle"))
        const logout = waitFor("shellLogout")
        wait(400)
        mouseClick(logout)
        waitFor("loginPage")
        tryVerify(function() { const s = appProbe.liveState(); return s === "closed" || s === "idle" }, 10000)
        verify(!appProbe.dispatcherStarted())
    }

    function test_05_administratorsSeeTheAdminEntry() {
        signIn("admin@demo.orvane.test", demoPassword)
        waitFor("shellPage")
        if (!appearanceShownSidebar())
            mouseClick(waitFor("shellSidebarToggle"))
        waitFor("shellAdminEntry")
        wait(400)
        mouseClick(find("shellLogout"))
        waitFor("loginPage")
    }

    function test_06_withdrawingConsentReplacesEverything() {
        signIn("member@demo.orvane.test", demoPassword)
        waitFor("shellPage")
        tryVerify(function() { return appProbe.liveState() === "authed" }, 10000)
        PrivacyModel.withdraw()
        waitFor("consent-agree-action")
        compare(find("shellPage"), null)
        compare(find("signedInGate"), null)
        // Agreeing again builds a new signed-in gate: the session is still there.
        agreeToTerms()
        waitFor("shellPage")
        if (!appearanceShownSidebar())
            mouseClick(waitFor("shellSidebarToggle"))
        const logout = waitFor("shellLogout")
        wait(400)
        mouseClick(logout)
        waitFor("loginPage")
        tryVerify(function() { const s = appProbe.liveState(); return s === "closed" || s === "idle" }, 10000)
    }

    function test_07_themeAndLanguageReRenderAtOnce() {
        AppearanceModel.themeMode = "light"
        compare(OrvaneTheme.dark, false)
        compare(String(app.color), "#f1f0f6")
        AppearanceModel.themeMode = "dark"
        compare(String(app.color), "#0a0d15")

        const submit = waitFor("loginSubmit")
        compare(submit.label, "Login")
        AppearanceModel.language = "zh"
        tryCompare(submit, "label", "登录")
        AppearanceModel.language = "en"
        tryCompare(submit, "label", "Login")
    }

    // One request to the kernel, outside the app; the parsed reply.
    function kernelRequest(method, path, token, body) {
        const xhr = new XMLHttpRequest()
        xhr.open(method, String(kernelUrl) + path)
        xhr.setRequestHeader("Content-Type", "application/json")
        if (token)
            xhr.setRequestHeader("Authorization", "Bearer " + token)
        xhr.send(body ? JSON.stringify(body) : "")
        tryVerify(function() { return xhr.readyState === XMLHttpRequest.DONE }, 10000, method + " " + path)
        verify(xhr.status >= 200 && xhr.status < 300, method + " " + path + ": " + xhr.status)
        return xhr.responseText.length > 0 ? JSON.parse(xhr.responseText) : null
    }

    // Waits for `name` and for the sign-in stack's transition to end, then clicks it.
    function clickOnSettledPage(name) {
        const target = waitFor(name)
        tryVerify(function() { const stack = find("authStack"); return stack && !stack.busy }, 10000)
        mouseClick(target)
    }

    function test_08_anAccountPendingDeletionCanBeRestored() {
        // The member asks for their account to be deleted (through the kernel directly).
        const session = kernelRequest("POST", "/v1/auth/login",
                                      null, { email: "member@demo.orvane.test", password: demoPassword })
        kernelRequest("DELETE", "/v1/me", session.access_token)

        // Signing in now opens the restore page; cancelling returns to the sign-in page.
        waitFor("loginPage")
        signIn("member@demo.orvane.test", demoPassword)
        clickOnSettledPage("accountRestoreCancel")
        tryVerify(function() { const page = find("accountRestorePage"); return !page || !page.visible }, 10000)
        waitFor("loginPage")
        compare(find("shellPage"), null)

        // Signing in again and restoring keeps the account and signs in.
        tryVerify(function() { return find("loginSubmit").enabled })
        signIn("member@demo.orvane.test", demoPassword)
        clickOnSettledPage("accountRestoreConfirm")
        waitFor("shellPage")
        tryVerify(function() { return appProbe.liveState() === "authed" }, 10000)
    }
}
