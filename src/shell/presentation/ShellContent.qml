import QtQuick
import Orvane.ThemeKit
import Orvane.Shell

// The selected destination's page inside its content frame. The pages themselves arrive with
// their features; until then each destination shows its frame with an empty body.
Item {
    id: content
    objectName: "shellContent"
    property string title

    OrvaneContentPageFrame {
        objectName: "shellPageFrame_" + ShellModel.destination
        anchors.fill: parent
        title: content.title
        scrollable: ShellModel.destination !== "conversations"
        expandBody: ShellModel.destination === "conversations"
        body: Item {
            objectName: "shellDestinationBody"
            implicitHeight: 0
        }
    }
}
