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

        function test_withoutASandboxThePageStaysOfflineAndSaysWhy() {
            consentTest.setSandboxMissing(true)
            const page = stack.push(PrivacyPages.policyViewer,
                { target: "privacy", address: consentTest.policyServer() + "/policy" }, StackView.Immediate)
            verify(page.sandboxMissing)
            verify(findChild(page, "policy-viewer-fallback").visible)
            compare(findChild(page, "policy-viewer-fallback-text").text,
                "Web content is off because the app runs without a sandbox (for example as root).")
            verify(findChild(page, "policy-web-view") === null)
            // "Open in browser" still works.
            const before = consentTest.openedExternally().length
            findChild(page, "policy-viewer-fallback-open").clicked()
            compare(consentTest.openedExternally().length, before + 1)
            stack.pop(null, StackView.Immediate)
            consentTest.setSandboxMissing(false)
        }

        function test_onlyThePagesOwnOriginStaysInside_data() {
            return [
                { tag: "same origin, other path", target: "https://orvane.ai/terms", stays: true },
                { tag: "explicit default port", target: "https://orvane.ai:443/privacy#top", stays: true },
                { tag: "host case", target: "https://ORVANE.ai/x", stays: true },
                { tag: "other host", target: "https://evil.example/privacy", stays: false },
                { tag: "sub-domain", target: "https://www.orvane.ai/privacy", stays: false },
                { tag: "other scheme", target: "http://orvane.ai/privacy", stays: false },
                { tag: "other port", target: "https://orvane.ai:8443/privacy", stays: false },
                { tag: "file", target: "file:///etc/passwd", stays: false },
                { tag: "data", target: "data:text/html,hi", stays: false }
            ]
        }
        function test_onlyThePagesOwnOriginStaysInside(data) {
            compare(PrivacyModel.staysOnPolicyPage("https://orvane.ai/privacy", data.target), data.stays)
        }

        function test_linksToOtherOriginsGoToTheSystemBrowser() {
            const address = consentTest.policyServer() + "/links"
            const page = stack.push(PrivacyPages.policyViewer, { target: "privacy", address: address },
                StackView.Immediate)
            const view = findChild(page, "policy-web-view")
            verify(view !== null)
            verify(view.profile.offTheRecord)
            tryVerify(() => !view.loading && view.loadProgress === 100, 30000)
            const before = consentTest.openedExternally().length
            view.runJavaScript("document.getElementById('outside').click()")
            tryVerify(() => consentTest.openedExternally().length === before + 1, 10000)
            compare(consentTest.openedExternally()[before], "http://localhost:1/elsewhere")
            wait(200)
            compare(view.url.toString(), address)
            // A link on the page's own origin is followed inside.
            view.runJavaScript("document.getElementById('inside').click()")
            tryVerify(() => view.url.toString() === consentTest.policyServer() + "/policy", 10000)
            compare(consentTest.openedExternally().length, before + 1)
            verify(!page.failed)
            stack.pop(null, StackView.Immediate)
        }

        function test_addressesThatDoNotParseAreNotOpened() {
            verify(!PrivacyModel.openExternally("not a url"))
            verify(!PrivacyModel.openExternally("/legal/privacy"))
            verify(!PrivacyModel.openExternally(""))
        }
    }
}
