import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import QtMultimedia
import Orvane.ThemeKit
import Orvane.Onboarding

// Opened on top of the onboarding screen. Closes once: with the first invite link recognised
// (the camera, or a picture the user picks), or with nothing when the user goes back.
FocusScope {
    id: scannerScreen
    objectName: "qrScannerScreen"

    // `invite` is { url, host, code }, or null when the user went back.
    signal closed(var invite)

    property bool finished: false
    // A camera is there and working. The multimedia back end can hand out test-pattern frames
    // without any device, so frames arriving prove nothing: a listed device and an active
    // camera without error do.
    readonly property bool hasCameraDevice: mediaDevices.videoInputs.length > 0
    property bool cameraFailed: false
    readonly property bool cameraUsable: hasCameraDevice && !cameraFailed
    // Why the last picked picture gave no invite ("notInvite", "noCode", "unreadable"), or "".
    property string pickProblem: ""

    function finish(invite) {
        if (finished)
            return
        finished = true
        scanner.active = false
        closed(invite)
    }

    function readPicture(fileUrl) {
        const result = scanner.readImageFile(fileUrl)
        if (result.status === "invite")
            finish({ url: result.url, host: result.host, code: result.code })
        else
            pickProblem = result.status
    }

    Keys.onEscapePressed: finish(null)

    MediaDevices {
        id: mediaDevices
    }

    CaptureSession {
        id: captureSession
        camera: Camera {
            id: camera
            active: scannerScreen.cameraUsable && !scannerScreen.finished
            onErrorOccurred: function (error, errorString) {
                scannerScreen.cameraFailed = true
            }
        }
        videoOutput: viewfinder
    }

    // A camera that never becomes active counts as missing.
    Timer {
        interval: 4000
        running: scannerScreen.cameraUsable && !camera.active
        onTriggered: scannerScreen.cameraFailed = true
    }

    InviteQrScanner {
        id: scanner
        videoSink: viewfinder.videoSink
        active: scannerScreen.cameraUsable && !scannerScreen.finished
        onInviteFound: function (url, host, code) {
            scannerScreen.finish({ url: url, host: host, code: code })
        }
    }

    FileDialog {
        id: pictureDialog
        title: qsTr("Choose a picture of the QR code")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)")]
        onAccepted: scannerScreen.readPicture(selectedFile)
    }

    OrvaneDesktopScaffold {
        anchors.fill: parent
        title: qsTr("Scan invite QR")
        leadingActions: [
            OrvaneToolbarIconAction {
                objectName: "scannerBackButton"
                iconName: "back"
                toolTipText: qsTr("Back")
                onClicked: scannerScreen.finish(null)
            }
        ]

        body: Item {
            objectName: "invite-qr"

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 8
                spacing: 16

                // The camera view with a frame to aim with.
                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: scannerScreen.cameraUsable
                    radius: 16
                    color: OrvaneTheme.tokens.insetSurface
                    clip: true

                    VideoOutput {
                        id: viewfinder
                        objectName: "inviteQrViewfinder"
                        anchors.fill: parent
                        fillMode: VideoOutput.PreserveAspectCrop
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: Math.min(parent.width, parent.height) * 0.6
                        height: width
                        radius: 12
                        color: "transparent"
                        border.width: 3
                        border.color: OrvaneTheme.tokens.accent
                    }
                    OrvanePill {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 16
                        label: qsTr("Point the camera at the invite QR code.")
                    }
                }

                // No camera: say so and offer a picture of the code instead.
                ColumnLayout {
                    objectName: "noCameraPanel"
                    Layout.fillWidth: true
                    Layout.fillHeight: !scannerScreen.cameraUsable
                    Layout.maximumWidth: 460
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 12

                    Item {
                        Layout.fillHeight: true
                        visible: !scannerScreen.cameraUsable
                    }
                    OrvaneIcon {
                        Layout.alignment: Qt.AlignHCenter
                        visible: !scannerScreen.cameraUsable
                        name: "camera"
                        size: 40
                        color: OrvaneTheme.tokens.textSecondary
                    }
                    OrvaneText {
                        objectName: "noCameraText"
                        Layout.fillWidth: true
                        visible: !scannerScreen.cameraUsable
                        textStyle: "titleMedium"
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: qsTr("No camera was found.")
                    }
                    OrvaneText {
                        Layout.fillWidth: true
                        visible: !scannerScreen.cameraUsable
                        textStyle: "bodyMedium"
                        color: OrvaneTheme.tokens.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: qsTr("You can choose a picture of the invite QR code instead.")
                    }
                    OrvaneText {
                        objectName: "pickProblemText"
                        Layout.fillWidth: true
                        visible: scannerScreen.pickProblem !== ""
                        textStyle: "bodySmall"
                        color: OrvaneTheme.scheme.error
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: scannerScreen.pickProblem === "notInvite"
                              ? qsTr("This QR code isn't an invite link.")
                              : scannerScreen.pickProblem === "noCode"
                                ? qsTr("No QR code was found in this picture.")
                                : qsTr("This file couldn't be opened as a picture.")
                    }
                    OrvaneButton {
                        objectName: "pickQrImageButton"
                        Layout.alignment: Qt.AlignHCenter
                        variant: scannerScreen.cameraUsable ? "text" : "filled"
                        iconName: "image"
                        text: qsTr("Choose picture…")
                        onClicked: pictureDialog.open()
                    }
                    Item {
                        Layout.fillHeight: true
                        visible: !scannerScreen.cameraUsable
                    }
                }
            }
        }
    }
}
