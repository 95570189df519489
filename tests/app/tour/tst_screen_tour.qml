import QtQuick
import QtTest
import Orvane.App
import Orvane.ThemeKit
import Orvane.Shell

// Not a CTest test: a walk through the app's screens that saves a PNG of each, in light and
// dark, English and Chinese, at 1280 x 800 and 600 x 800. Run it under Xvfb (blur needs GL):
//   xvfb-run -a -s "-screen 0 1400x900x24" build/tests/app/tst_app_flows -input tests/app/tour
// Pictures go to $ORVANE_TOUR_OUT (default /tmp/orvane-tour).
TestCase {
    id: tc
    name: "ScreenTour"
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
    function find(name) { return findIn(app.contentItem, name) }
    function waitFor(name) {
        tryVerify(function() { return find(name) !== null && find(name).visible }, 15000, name)
        return find(name)
    }
    function shoot(label) {
        wait(450) // transitions and the sidebar slide settle
        for (const theme of ["dark", "light"]) {
            AppearanceModel.themeMode = theme
            for (const lang of ["en", "zh"]) {
                AppearanceModel.language = lang
                wait(120)
                const image = grabImage(app.contentItem)
                image.save(out + "/" + label + "-" + app.width + "-" + theme + "-" + lang + ".png")
            }
        }
        AppearanceModel.themeMode = "dark"
        AppearanceModel.language = "en"
        wait(120)
    }
    // The sidebar keeps its state across pages; open it only when it is closed.
    function openSidebar() {
        if (!ShellModel.sidebarVisible)
            mouseClick(waitFor("shellSidebarToggle"))
        tryVerify(function() { return ShellModel.sidebarVisible }, 15000)
        // The slide is slow on a busy machine: wait until the sidebar stops moving.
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
    function signIn(email) {
        tryVerify(function() { const stack = find("authStack"); return stack && !stack.busy }, 15000)
        waitFor("loginSubmit")
        waitFor("loginEmail").text = email
        find("loginPassword").text = demoPassword
        const submit = find("loginSubmit")
        tryVerify(function() { return submit.enabled })
        mouseClick(submit)
        waitFor("shellPage")
    }

    function initTestCase() {
        verify(appProbe.makePath(out), "cannot make " + out)
    }

    function test_tour() {
        for (const width of [1280, 600]) {
            app = appComponent.createObject(null, { width: width, height: 800 })
            wait(500)
            const consent = find("consent-agree-action")
            if (consent && consent.visible) {
                shoot("consent")
                // The policy page: a web view, or its offline fallback (this machine has no network).
                mouseClick(waitFor("consent-privacy-link"))
                waitFor("policy-viewer-page")
                wait(3000)
                shoot("policy")
                mouseClick(waitFor("policy-viewer-back"))
                // The web view's first start can keep the machine busy: wait for the page to go.
                tryVerify(function() { const page = find("policy-viewer-page"); return !page || !page.visible }, 15000)
                wait(600)
                mouseClick(waitFor("consent-agree-toggle"))
                mouseClick(waitFor("consent-agree-action"))
            }
            waitFor("loginPage")
            shoot("signin")
            mouseClick(find("loginGoToSignup"))
            waitFor("signupPage")
            shoot("signup")
            mouseClick(waitFor("signupBackToLogin"))
            signIn("admin@demo.orvane.test")
            shoot("shell")
            mouseClick(waitFor("shellSidebarToggle"))
            waitFor("shellAdminEntry")
            shoot("sidebar")
            mouseClick(find("shellDestination_account"))
            shoot("account")
            openSidebar()
            mouseClick(waitFor("shellAdminEntry"))
            waitFor("adminPage")
            shoot("admin")
            find("rootRoutes").pop()
            tryVerify(function() { return !find("rootRoutes").busy }, 15000)
            openSidebar()
            mouseClick(waitFor("shellLogout"))
            waitFor("loginPage")
            app.destroy()
            wait(100)
        }
        // No active workspace: the onboarding screen.
        appProbe.forgetActiveWorkspace()
        for (const width of [1280, 600]) {
            app = appComponent.createObject(null, { width: width, height: 800 })
            waitFor("serverCodeField")
            shoot("onboarding")
            app.destroy()
            wait(100)
        }
    }
}
