import QtQuick
import Orvane.ThemeKit

// An empty page with a centred spinner, while a gate waits for its data. A wait that ends
// quickly (the usual start) shows no spinner at all.
Item {
    objectName: "bootingScreen"

    OrvaneBusyIndicator {
        anchors.centerIn: parent
        delay: 400
    }
}
