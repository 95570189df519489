import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Privacy

Item {
    id: root
    width: 900
    height: 700

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
    }

    TestCase {
        name: "PolicyViewer"
        when: windowShown

        function test_theAddressFollowsTheTarget() {
            const terms = PrivacyPages.openPolicy(stack, "terms")
            compare(terms.address, PrivacyModel.termsUrl)
            stack.pop(null, StackView.Immediate)
            const privacy = PrivacyPages.openPolicy(stack, "privacy")
            compare(privacy.address, PrivacyModel.privacyPolicyUrl)
            verify(PrivacyModel.termsUrl !== PrivacyModel.privacyPolicyUrl)
            stack.pop(null, StackView.Immediate)
        }

        function test_aFailedLoadShowsTheOfflineFallbackForGood() {
            // Nothing listens on port 1: the load fails at once.
            const page = stack.push(PrivacyPages.policyViewer, { target: "privacy", address: "http://127.0.0.1:1/" },
                StackView.Immediate)
            verify(!page.failed)
            verify(!findChild(page, "policy-viewer-fallback").visible)
            tryVerify(() => page.failed, 30000)
            verify(findChild(page, "policy-viewer-fallback").visible)
            stack.pop(null, StackView.Immediate)
        }

        function test_anHttpErrorIsAFailedLoad_data() {
            return [
                { tag: "page found", path: "/policy", failed: false },
                { tag: "404", path: "/missing", failed: true }
            ]
        }
        function test_anHttpErrorIsAFailedLoad(data) {
            const page = stack.push(PrivacyPages.policyViewer,
                { target: "terms", address: consentTest.policyServer() + data.path }, StackView.Immediate)
            const view = findChild(page, "policy-web-view")
            verify(view !== null)
            tryVerify(() => page.failed || (!view.loading && view.loadProgress === 100), 30000)
            // Give a late error report the chance to arrive.
            wait(300)
            compare(page.failed, data.failed)
            compare(findChild(page, "policy-viewer-fallback").visible, data.failed)
            stack.pop(null, StackView.Immediate)
        }

        function test_addressesThatDoNotParseAreNotOpened() {
            verify(!PrivacyModel.openExternally("not a url"))
            verify(!PrivacyModel.openExternally("/legal/privacy"))
            verify(!PrivacyModel.openExternally(""))
        }
    }
}
