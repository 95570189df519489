import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Privacy

// The Privacy Policy or the Terms of Service in a web view. The web engine starts only when
// this page is created; the first failed load switches to the offline text for good.
OrvaneDesktopScaffold {
    id: page

    /// "privacy" or "terms".
    property string target: "privacy"
    property string address: PrivacyModel.policyUrl(target)
    /// Set by the first load failure; never reset.
    property bool failed: false
    /// No usable sandbox for the web engine (it would end the app): the page stays offline.
    readonly property bool sandboxMissing: !WebViewSupport.webContentAllowed()
    /// The web engine can start in this page's window (its shared GL context is made on the
    /// first policy page).
    readonly property bool webViewReady: !sandboxMissing && Window.window !== null && WebViewSupport.prepare(Window.window)
    readonly property bool webViewUnavailable: sandboxMissing || (Window.window !== null && !webViewReady)

    objectName: "policy-viewer-page"
    title: target === "terms" ? qsTr("Terms of Service") : qsTr("Privacy Policy")

    function openInBrowser() {
        PrivacyModel.openExternally(address)
    }

    leadingActions: [
        OrvaneToolbarIconAction {
            objectName: "policy-viewer-back"
            iconName: "back"
            toolTipText: qsTr("Back")
            onTapped: PrivacyPages.back(page)
        }
    ]
    trailingActions: [
        OrvaneToolbarIconAction {
            objectName: "policy-viewer-open-in-browser"
            iconName: "open_in_browser"
            toolTipText: qsTr("Open in browser")
            onTapped: page.openInBrowser()
        }
    ]

    body: Item {
        Loader {
            anchors.fill: parent
            active: !page.failed && page.webViewReady
            source: "PolicyWebView.qml"
            onLoaded: {
                item.loadFailed.connect(() => page.failed = true)
                item.address = page.address
            }
        }

        Column {
            objectName: "policy-viewer-fallback"
            visible: page.failed || page.webViewUnavailable
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 16
            OrvaneText {
                objectName: "policy-viewer-fallback-text"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: "bodyMedium"
                wrapMode: Text.Wrap
                text: page.sandboxMissing
                      ? qsTr("Web content is off because the app runs without a sandbox (for example as root).")
                      : qsTr("Couldn't load the page. Check your connection and try again.")
            }
            OrvaneButton {
                objectName: "policy-viewer-fallback-open"
                anchors.horizontalCenter: parent.horizontalCenter
                variant: "filled"
                iconName: "open_in_browser"
                text: qsTr("Open in browser")
                onClicked: page.openInBrowser()
            }
        }
    }
}
