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
        sourceComponent: root.surface === "booting" ? booting : root.surface === "signIn" ? signIn : signedIn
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
                onOpenSignup: authStack.push(signupPage)
                onOpenRestore: function(restoreAction) { authStack.push(restorePage, { onRestore: restoreAction }) }
            }
            Component {
                id: signupPage
                SignupPage {
                    onClose: authStack.pop()
                }
            }
            Component {
                id: restorePage
                AccountRestorePage {
                    onCancel: authStack.pop()
                }
            }
        }
    }

    Component {
        id: signedIn
        SignedInContent {}
    }
}
