import QtQuick
import Orvane.ThemeKit
import Orvane.Shell
import Orvane.Sessions

// The selected destination's page inside its content frame. Destinations whose pages have
// not arrived yet show their frame with an empty body.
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
        body: ShellModel.destination === "conversations" ? conversations : emptyBody
    }

    // Kept while another destination shows, so the list keeps its place; it refreshes when it
    // shows again.
    ConversationListPage {
        id: conversations
        visible: ShellModel.destination === "conversations"
    }
    Item {
        id: emptyBody
        objectName: "shellDestinationBody"
        implicitHeight: 0
    }
}
