import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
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

    InviteQrScanner {
        id: scanner
        videoSink: cameraLoader.item ? cameraLoader.item.videoSink : null
        active: scannerScreen.cameraUsable && !scannerScreen.finished
        onInviteFound: function (url, host, code) {
            scannerScreen.finish({ url: url, host: host, code: code })
        }
    }

    // The camera exists only when there is a device: without one the multimedia back end
    // would build a pipeline of nothing and complain.
    Component {
        id: cameraComponent

        Item {
            readonly property alias videoSink: viewfinder.videoSink
            readonly property bool cameraActive: camera.active

            VideoOutput {
                id: viewfinder
                objectName: "inviteQrViewfinder"
                anchors.fill: parent
                fillMode: VideoOutput.PreserveAspectCrop
            }
            CaptureSession {
                camera: Camera {
                    id: camera
                    active: !scannerScreen.finished
                    onErrorOccurred: function (error, errorString) {
                        scannerScreen.cameraFailed = true
                    }
                }
                videoOutput: viewfinder
            }
            // A camera that never becomes active counts as missing.
            Timer {
                interval: 4000
                running: !camera.active
                onTriggered: scannerScreen.cameraFailed = true
            }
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
                tooltip: qsTr("Back")
                onClicked: scannerScreen.finish(null)
            }
        ]

        body: Item {
            objectName: "invite-qr"

            // The camera view with a frame to aim with.
            OrvaneGradientBox {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: pickColumn.top
                anchors.bottomMargin: 12
                visible: scannerScreen.cameraUsable
                radius: 16
                color: OrvaneTheme.tokens.insetSurface
                clip: true

                Loader {
                    id: cameraLoader
                    anchors.fill: parent
                    active: scannerScreen.cameraUsable
                    sourceComponent: cameraComponent
                }
                OrvaneGradientBox {
                    anchors.centerIn: parent
                    width: Math.min(parent.width, parent.height) * 0.6
                    height: width
                    radius: 12
                    color: "transparent"
                    borderWidth: 3
                    borderColor: OrvaneTheme.tokens.accent
                }
                OrvanePill {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 16
                    text: qsTr("Point the camera at the invite QR code.")
                }
            }

            // Without a camera: says so, centred, and offers a picture of the code instead.
            // With one: only the picture button, under the camera view.
            Column {
                id: pickColumn
                objectName: "noCameraPanel"
                width: Math.min(460, parent.width - 32)
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: scannerScreen.cameraUsable ? undefined : parent.verticalCenter
                anchors.bottom: scannerScreen.cameraUsable ? parent.bottom : undefined
                anchors.bottomMargin: 8
                spacing: 12

                OrvaneIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !scannerScreen.cameraUsable
                    name: "camera"
                    size: 40
                    color: OrvaneTheme.tokens.textSecondary
                }
                OrvaneText {
                    objectName: "noCameraText"
                    width: parent.width
                    visible: !scannerScreen.cameraUsable
                    textStyle: "titleMedium"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("No camera was found.")
                }
                OrvaneText {
                    width: parent.width
                    visible: !scannerScreen.cameraUsable
                    textStyle: "bodyMedium"
                    color: OrvaneTheme.tokens.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("You can choose a picture of the invite QR code instead.")
                }
                OrvaneText {
                    objectName: "pickProblemText"
                    width: parent.width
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
                    anchors.horizontalCenter: parent.horizontalCenter
                    variant: scannerScreen.cameraUsable ? "text" : "filled"
                    iconName: "image"
                    text: qsTr("Choose picture…")
                    onClicked: pictureDialog.open()
                }
            }
        }
    }
}
