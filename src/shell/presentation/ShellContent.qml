import QtQuick
import Orvane.ThemeKit
import Orvane.Shell
import Orvane.Sessions
import Orvane.Account
import Orvane.WeChat

// The selected destination's page inside its content frame.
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
        body: ShellModel.destination === "conversations" ? conversations
            : ShellModel.destination === "account" ? accountHub
            : ShellModel.destination === "wechat" ? wechat : emptyBody
    }

    // Kept while another destination shows, so the list keeps its place; it refreshes when it
    // shows again.
    ConversationListPage {
        id: conversations
        visible: ShellModel.destination === "conversations"
    }
    AccountHubPage {
        id: accountHub
        visible: ShellModel.destination === "account"
    }
    // Made afresh on each visit: the WeChat screen always starts disconnected.
    Loader {
        id: wechat
        objectName: "wechatDestination"
        active: ShellModel.destination === "wechat"
        visible: active
        sourceComponent: WechatConnectScreen {}
    }
    Item {
        id: emptyBody
        objectName: "shellDestinationBody"
        implicitHeight: 0
    }
}
