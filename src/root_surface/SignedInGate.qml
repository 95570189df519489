import QtQuick
import Orvane.App

// Never blocks: shows the workspace gate and, while it exists, keeps the live connection and
// the tenant event dispatcher in step with the sign-in state.
Item {
    objectName: "signedInGate"

    SignedInGateSync {}

    WorkspaceGate {
        anchors.fill: parent
    }
}
