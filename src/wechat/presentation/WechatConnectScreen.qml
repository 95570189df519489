import QtQuick
import Orvane.ThemeKit
import Orvane.Components
import Orvane.WeChat

// The WeChat destination: connect, scan the code, and the linked channel with a way to
// disconnect. A narrow (compact) window also offers saving and sharing the code, since a phone
// cannot scan its own screen.
Item {
    id: screen
    objectName: "wechatConnectScreen"

    /// Narrow window: save and share instead of scanning from this screen.
    property bool compact: WindowSize.isCompact(screen.Window.width)
    readonly property alias model: flow

    implicitHeight: centered.implicitHeight + 16

    function notify(message) {
        const window = screen.Window.window
        if (window && window.showNotice)
            window.showNotice(message)
    }
    function confirmDisconnect() {
        ConfirmDialogs.showConfirmDialog(screen.Window.window, qsTr("Disconnect"), qsTr("Cancel"),
            qsTr("You'll need to scan again to reconnect."), qsTr("Disconnect WeChat?"), true,
            function(confirmed) {
                // Only while the screen is still shown: it may have gone while the question was open.
                if (confirmed === true && screen.visible)
                    screen.model.disconnectWechat()
            })
    }

    WechatConnect {
        id: flow
        onNoticeRequested: message => screen.notify(message)
    }

    CenteredContent {
        id: centered
        width: parent.width
        y: 8
        maxWidth: 640
        spacing: 16

        // Disconnected
        OrvaneCard {
            objectName: "wechat-disconnected-card"
            width: parent.width
            visible: flow.phase === "disconnected"
            contentItem: Column {
                spacing: 12
                OrvaneIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "qr_scanner"
                    size: 64
                    color: OrvaneTheme.tokens.textSecondary
                }
                OrvaneText {
                    width: parent.width
                    text: qsTr("First install the official Wrenlet plugin in WeChat (Settings -> About -> Plugins).")
                    textStyle: "bodyMedium"
                    color: OrvaneTheme.tokens.textSecondary
                    wrapMode: Text.Wrap
                }
                OrvaneText {
                    width: parent.width
                    text: screen.compact
                          ? qsTr("You can't scan a code shown on this same phone — save it to your album and pick it inside WeChat.")
                          : qsTr("Scan this code with WeChat on your phone.")
                    textStyle: "bodySmall"
                    color: OrvaneTheme.tokens.textSecondary
                    wrapMode: Text.Wrap
                }
                OrvaneText {
                    objectName: "wechat-error"
                    width: parent.width
                    visible: flow.errorText.length > 0
                    text: flow.errorText
                    textStyle: "bodySmall"
                    color: OrvaneTheme.tokens.danger
                    wrapMode: Text.Wrap
                }
            }
        }
        LoadingFilledButton {
            objectName: "wechat-connect"
            width: parent.width
            visible: flow.phase === "disconnected"
            text: qsTr("Connect WeChat")
            loading: flow.connecting
            onClicked: flow.connectWechat()
        }

        // Scanning
        OrvaneCard {
            objectName: "wechat-scanning-card"
            width: parent.width
            visible: flow.phase === "scanning"
            contentItem: Column {
                spacing: 14
                Row {
                    spacing: 10
                    OrvaneText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Scan to connect")
                        textStyle: "labelLarge"
                    }
                    WechatStatusChip {
                        anchors.verticalCenter: parent.verticalCenter
                        label: qsTr("Waiting")
                        tone: OrvaneTheme.tokens.warning
                    }
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 232
                    height: 232
                    radius: 12
                    color: "white"
                    WechatQrCode {
                        id: qr
                        objectName: "wechat-qr"
                        anchors.fill: parent
                        anchors.margins: 16
                        content: flow.qrContent
                        visible: valid
                        Accessible.role: Accessible.Graphic
                        Accessible.name: qsTr("WeChat connection QR code")
                    }
                    // A status can announce the scan before the code arrives.
                    OrvaneBusyIndicator {
                        anchors.centerIn: parent
                        visible: !qr.valid
                        running: visible
                        color: "#646D7E"
                        Accessible.role: Accessible.Indicator
                        Accessible.name: qsTr("Waiting for the QR code")
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: screen.compact
                    spacing: 8
                    OrvaneButton {
                        objectName: "wechat-save"
                        variant: "outlined"
                        iconName: "download"
                        text: qsTr("Save to album")
                        enabled: qr.valid
                        onClicked: flow.saveToAlbum()
                    }
                    OrvaneButton {
                        objectName: "wechat-share"
                        variant: "outlined"
                        iconName: "share"
                        text: qsTr("Share QR code")
                        enabled: qr.valid
                        onClicked: flow.shareQr()
                    }
                }
                OrvaneText {
                    text: qsTr("How to connect")
                    textStyle: "labelLarge"
                }
                Column {
                    objectName: "wechat-steps"
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: screen.compact
                               ? [qsTr("Save the QR code to your photo album."),
                                  qsTr("Open WeChat, tap + in the top-right, then choose Scan."),
                                  qsTr("In the scanner, tap the album icon and pick the saved QR code."),
                                  qsTr("Confirm in WeChat to finish linking Wrenlet.")]
                               : [qsTr("On your phone, open WeChat, tap + in the top-right, then Scan."),
                                  qsTr("Point your phone's camera at the QR code on this screen."),
                                  qsTr("Confirm in WeChat to finish linking Wrenlet.")]
                        delegate: WechatStep {
                            required property string modelData
                            required property int index
                            width: parent.width
                            number: index + 1
                            text: modelData
                        }
                    }
                }
            }
        }

        // Ready
        OrvaneCard {
            objectName: "wechat-ready-card"
            width: parent.width
            visible: flow.phase === "ready"
            contentItem: Column {
                spacing: 10
                Row {
                    spacing: 10
                    OrvaneText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Ready.")
                        textStyle: "titleMedium"
                    }
                    WechatStatusChip {
                        anchors.verticalCenter: parent.verticalCenter
                        label: qsTr("Connected")
                        tone: OrvaneTheme.tokens.success
                    }
                }
                OrvaneText {
                    text: qsTr("Standard Orvane agent")
                    textStyle: "bodySmall"
                    color: OrvaneTheme.tokens.textSecondary
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: OrvaneTheme.tokens.hairline
                }
                OrvaneButton {
                    objectName: "wechat-disconnect"
                    variant: "outlined"
                    text: qsTr("Disconnect")
                    onClicked: screen.confirmDisconnect()
                }
            }
        }
    }
}
