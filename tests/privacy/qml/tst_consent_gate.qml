import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Privacy

Item {
    id: root
    width: 1000
    height: 760

    ConsentGate {
        id: gate
        anchors.fill: parent
        content: Component {
            StackView {
                id: appStack
                objectName: "app-stack"
                initialItem: Rectangle { objectName: "app-home"; color: "green" }
            }
        }
    }

    TestCase {
        name: "ConsentGate"
        when: windowShown

        function init() {
            consentTest.reset()
        }

        function agreeButton() { return findChild(gate, "consent-agree-action") }
        function agreeToggle() { return findChild(gate, "consent-agree-toggle") }

        function clickToggle() {
            const toggle = agreeToggle()
            // Laid out and drawn first: a screen just made has no geometry until its first frame.
            waitForRendering(toggle)
            mouseClick(toggle, 10, toggle.height / 2)
        }

        function signIn() {
            consentTest.store("orvane.consent.accepted_policy_version", 1)
            consentTest.load()
            tryVerify(() => gate.contentItem !== null)
        }

        function findDialog(from) {
            let dialog = null
            tryVerify(() => (dialog = findChild(from, "confirm-dialog")) !== null && dialog.opened)
            return dialog
        }

        function test_whileLoadingOnlyTheSpinner() {
            verify(gate.loading)
            verify(findChild(gate, "consent-loading").visible)
            // (The sheet of the test before goes with the next event loop turn.)
            tryVerify(() => agreeButton() === null)
            compare(gate.contentItem, null)
            consentTest.load()
            tryVerify(() => agreeButton() !== null)
            verify(!findChild(gate, "consent-loading").visible)
            compare(gate.contentItem, null)
        }

        function test_storedVersionFromALaterBuildAsksInFirstConsentMode() {
            consentTest.store("orvane.consent.accepted_policy_version", 2)
            consentTest.load()
            tryVerify(() => agreeButton() !== null)
            compare(findChild(gate, "consent-title").text, "Privacy & terms")
            compare(gate.contentItem, null)
        }

        function test_agreeFollowsTheSwitch() {
            consentTest.load()
            tryVerify(() => agreeButton() !== null)
            verify(!agreeButton().enabled)
            clickToggle()
            verify(agreeButton().enabled)
            clickToggle()
            verify(!agreeButton().enabled)
            // A disabled button accepts nothing.
            mouseClick(agreeButton())
            compare(gate.contentItem, null)
            compare(consentTest.acceptedVersion(), 0)
        }

        function test_agreeLetsTheAppIn() {
            consentTest.load()
            tryVerify(() => agreeButton() !== null)
            clickToggle()
            mouseClick(agreeButton())
            tryVerify(() => gate.contentItem !== null)
            compare(consentTest.stored("orvane.consent.accepted_policy_version"), "1")
            tryVerify(() => agreeButton() === null)
        }

        function test_declineBackReturnsToTheSheet() {
            consentTest.load()
            tryVerify(() => agreeButton() !== null)
            clickToggle()
            mouseClick(findChild(gate, "consent-decline-action"))
            const dialog = findDialog(gate)
            compare(dialog.title, "Decline and exit?")
            compare(dialog.cancelButton.text, "Back")
            compare(dialog.confirmButton.text, "Decline")
            mouseClick(dialog.cancelButton)
            tryVerify(() => findChild(gate, "confirm-dialog") === null)
            verify(agreeButton().enabled)
            compare(consentTest.acceptedVersion(), 0)
            compare(gate.contentItem, null)
        }

        function test_withdrawFromTheHub_data() {
            return [
                { tag: "confirmed", confirm: true },
                { tag: "cancelled", confirm: false }
            ]
        }
        function test_withdrawFromTheHub(data) {
            signIn()
            consentTest.store("orvane.consent.perm.mic", "granted")
            const stack = gate.contentItem
            const hub = PrivacyPages.openPrivacyHub(stack)
            tryVerify(() => !stack.busy)
            mouseClick(findChild(hub, "privacy-hub-withdraw"))
            const dialog = findDialog(hub)
            compare(dialog.title, "Withdraw consent?")
            verify(dialog.isDestructive)
            mouseClick(data.confirm ? dialog.confirmButton : dialog.cancelButton)
            if (data.confirm) {
                tryVerify(() => gate.contentItem === null)
                tryVerify(() => agreeButton() !== null)
                compare(findChild(gate, "consent-title").text, "Privacy & terms")
                verify(!consentTest.hasKey("orvane.consent.accepted_policy_version"))
                verify(!consentTest.hasKey("orvane.consent.perm.mic"))
            } else {
                tryVerify(() => findChild(hub, "confirm-dialog") === null)
                compare(gate.contentItem, stack)
                compare(stack.currentItem, hub)
                compare(consentTest.stored("orvane.consent.accepted_policy_version"), "1")
                compare(consentTest.stored("orvane.consent.perm.mic"), "granted")
            }
        }

        function test_hubSwitchesStoreDecisions() {
            signIn()
            consentTest.store("orvane.consent.perm.photos", "denied")
            const stack = gate.contentItem
            const hub = PrivacyPages.openPrivacyHub(stack)
            tryVerify(() => !stack.busy)
            const camera = findChild(hub, "privacy-hub-perm-camera")
            const photos = findChild(hub, "privacy-hub-perm-photos")
            wait(0)
            verify(!camera.checked) // never asked
            verify(!photos.checked) // denied
            mouseClick(camera)
            compare(consentTest.stored("orvane.consent.perm.camera"), "granted")
            verify(camera.checked)
            // The next use asks nothing.
            let answer = null
            PrivacyModel.ensurePermissionConsent("camera", allowed => answer = allowed)
            compare(answer, true)
            mouseClick(camera)
            compare(consentTest.stored("orvane.consent.perm.camera"), "denied")
            verify(!camera.checked)
        }

        function permissionSheet() {
            return findChild(gate, "permission-consent-sheet")
        }

        // Waits for the permission sheet to be open and drawn: a sheet just made has no
        // geometry until its first frame, and a click before that misses its buttons.
        function waitForPermissionSheet() {
            tryVerify(() => permissionSheet() !== null && permissionSheet().visible && gate._permissionSheet.opened)
            waitForRendering(permissionSheet())
        }

        function test_permissionSheet_data() {
            return [
                { tag: "Escape", key: Qt.Key_Escape, expected: false, stored: "denied" },
                { tag: "Not now", button: "permission-consent-not-now", expected: false, stored: "denied" },
                { tag: "Allow", button: "permission-consent-allow", expected: true, stored: "granted" }
            ]
        }
        function test_permissionSheet(data) {
            signIn()
            let answers = []
            PrivacyModel.ensurePermissionConsent("camera", allowed => answers.push(allowed))
            waitForPermissionSheet()
            compare(PrivacyModel.pendingPermission, "camera")
            compare(answers.length, 0)
            if (data.key !== undefined)
                keyClick(data.key)
            else
                mouseClick(findChild(gate, data.button))
            tryCompare(answers, "length", 1)
            compare(answers[0], data.expected)
            compare(consentTest.stored("orvane.consent.perm.camera"), data.stored)
            compare(PrivacyModel.pendingPermission, "")
            tryVerify(() => !permissionSheet().visible)
            // Asked once: the stored answer comes back at once, without the sheet.
            PrivacyModel.ensurePermissionConsent("camera", allowed => answers.push(allowed))
            compare(answers.length, 2)
            compare(answers[1], data.expected)
            verify(!permissionSheet().visible)
        }

        function test_aShownCallerIsAskedAndCalledBack() {
            signIn()
            let answers = []
            PrivacyModel.ensurePermissionConsent("photos", allowed => answers.push(allowed), gate)
            waitForPermissionSheet()
            mouseClick(findChild(gate, "permission-consent-allow"))
            tryCompare(answers, "length", 1)
            compare(answers[0], true)
            compare(consentTest.stored("orvane.consent.perm.photos"), "granted")
        }

        function test_aCallerThatIsGoneIsNotAsked() {
            signIn()
            const gone = Qt.createQmlObject("import QtQuick; Item {}", root)
            gone.parent = null
            let called = false
            PrivacyModel.ensurePermissionConsent("mic", () => called = true, gone)
            wait(50)
            verify(!called)
            verify(!consentTest.hasKey("orvane.consent.perm.mic"))
            compare(PrivacyModel.pendingPermission, "")
            gone.destroy()
        }
    }
}
