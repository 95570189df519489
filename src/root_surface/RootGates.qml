import QtQuick
import Orvane.App

// Consent gate → signed-in gate → workspace gate → auth gate.
Item {
    id: root
    objectName: "rootGates"

    SignedInGate {
        anchors.fill: parent
    }
}
