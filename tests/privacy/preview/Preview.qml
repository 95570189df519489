import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Privacy

ApplicationWindow {
    id: window
    width: previewWidth
    height: previewHeight
    visible: true
    color: OrvaneTheme.tokens.canvasStart

    property Item appStack

    Component.onCompleted: OrvaneTheme.dark = previewDark

    ConsentGate {
        id: gate
        anchors.fill: parent
        content: Component {
            StackView {
                id: stack
                Component.onCompleted: {
                    window.appStack = stack
                    if (previewScreen === "hub" || previewScreen === "withdraw")
                        PrivacyPages.openPrivacyHub(stack)
                    else if (previewScreen === "policy")
                        stack.push(PrivacyPages.policyViewer, { target: "terms", address: "http://127.0.0.1:1/" })
                    else if (previewScreen === "personal")
                        PrivacyPages.openPersonalInfoList(stack)
                    else if (previewScreen === "sdks")
                        PrivacyPages.openThirdPartySdkList(stack)
                    else
                        stack.push(homeComponent)
                }
            }
        }
    }

    // The shared pieces, for a look at them in both themes.
    Loader {
        anchors.fill: parent
        active: previewScreen === "components"
        z: 10
        sourceComponent: OrvaneScaffoldBackground {
            CenteredContent {
                y: 40
                width: parent.width - 48
                x: 24
                maxWidth: 460
                spacing: 14
                PasswordTextField {
                    width: parent.width
                    label: "Password"
                    text: "secret"
                    fieldKey: "preview-password"
                    toggleKey: "preview-password-toggle"
                }
                ErrorDisplayBox {
                    width: parent.width
                    text: "Wrong email or password."
                }
                Row {
                    spacing: 12
                    LoadingFilledButton { text: "Sign in"; loading: false }
                    LoadingFilledButton { text: "Sign in"; loading: true }
                    StatusBadge { label: "admin"; anchors.verticalCenter: parent.verticalCenter }
                }
                PreferenceToggle { width: parent.width; label: "Remember me"; value: true }
                ClientSectionCard {
                    width: parent.width
                    title: "Section card"
                    OrvaneText { width: parent.width; text: "Body text inside the card."; wrapMode: Text.Wrap }
                }
                OrvaneText { text: "Timestamp: " + Format.timestamp("2026-03-05T06:07:00Z") + " / " + WindowSize.sizeClass(window.width) }
            }
        }
    }

    Component {
        id: homeComponent
        OrvaneScaffoldBackground {}
    }

    Timer {
        interval: 1000
        running: true
        onTriggered: {
            if (previewScreen === "camera")
                PrivacyModel.ensurePermissionConsent("camera", () => {})
            else if (previewScreen === "withdraw")
                appStack.currentItem.confirmWithdraw()
            else if (previewScreen === "decline")
                findByName(gate, "consent-decline-action").clicked()
        }
    }

    function findByName(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findByName(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
}
