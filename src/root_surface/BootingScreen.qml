import QtQuick
import Orvane.ThemeKit

// An empty page with a centred spinner, while a gate waits for its data.
Item {
    objectName: "bootingScreen"

    OrvaneBusyIndicator {
        anchors.centerIn: parent
    }
}
