import QtQuick
import Orvane.Updates

// The banner slot above the shell. On the desktop the host's "Check for Updates…" entry does
// the updating, so the slot reads the in-app state and always takes no room.
Item {
    id: banner
    objectName: "updateBanner"

    // Read as the in-app state changes; an update is never offered inside the app here.
    readonly property bool offersUpdate: !UpdatesModel.dismissed && UpdatesModel.phase !== "idle"
                                         && UpdatesModel.hasAvailableUpdate

    implicitWidth: 0
    implicitHeight: 0
    width: 0
    height: 0
    visible: false
}
