import QtQuick
import QtQuick.Controls
import Orvane.App
import Orvane.Auth

Item {
    id: root
    objectName: "authGate"

    readonly property string surface: (AuthModel.isRestoring || AuthModel.status === "unknown") ? "booting"
                                    : AuthModel.status === "signedOut" ? "signIn" : "signedIn"

    Loader {
        anchors.fill: parent
        sourceComponent: root.surface === "booting" ? booting : root.surface === "signIn" ? signIn : null
    }
    // The signed-in content, and the pages that open over the sign-in page, are loaded by
    // address when first shown, so that starting on the sign-in page does not load them.
    Loader {
        anchors.fill: parent
        active: root.surface === "signedIn"
        source: "qrc:/Orvane/App/SignedInContent.qml"
    }

    Component {
        id: booting
        BootingScreen {}
    }

    Component {
        id: signIn
        // The sign-up page opens on top of the sign-in page.
        StackView {
            id: authStack
            objectName: "authStack"
            initialItem: LoginPage {
                onOpenSignup: {
                    const page = authStack.push("qrc:/Orvane/Auth/SignupPage.qml")
                    if (page)
                        page.close.connect(() => authStack.pop())
                }
                onOpenRestore: function(restoreAction) {
                    const page = authStack.push("qrc:/Orvane/Auth/AccountRestorePage.qml", { onRestore: restoreAction })
                    if (page)
                        page.cancel.connect(() => authStack.pop())
                }
            }
        }
    }
}
