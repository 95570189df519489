import QtQuick
import Orvane.App
import Orvane.Privacy

// Consent gate → signed-in gate → workspace gate → auth gate. Withdrawing consent removes
// everything below the consent gate; agreeing again builds a new signed-in gate.
Item {
    id: root
    objectName: "rootGates"

    ConsentGate {
        anchors.fill: parent
        content: Component {
            SignedInGate {}
        }
    }
}
