import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.ThemeKit
import Orvane.Components
import Orvane.Onboarding
import Orvane.Privacy

// The workspace gate's page when no workspace is active: a server code, a URL, or an invite
// QR code picks the server.
FocusScope {
    id: screen
    objectName: "onboardingScreen"

    // False once the screen is going away: answers that arrive later open nothing.
    property bool shown: true
    // Whether the invite-QR scanner is open on top of this screen.
    readonly property bool scanning: scannerLoader.active

    // Asks for the camera permission; `answer(granted)` is called with true only when the
    // user allowed it. Whether this screen is still shown is checked by the answer itself
    // (`shown`).
    function askCameraPermission(answer) {
        PrivacyModel.ensurePermissionConsent("camera", answer)
    }

    function submit() {
        OnboardingModel.submit(codeField.text)
    }

    function startScan() {
        askCameraPermission(function (granted) {
            if (granted === true && screen.shown)
                scannerLoader.active = true
        })
    }

    // Asks before a plain-http server on another machine: the password would cross the
    // network in clear. Only "Connect anyway" connects; any other way out cancels.
    property var unencryptedDialog: null

    function askUnencrypted() {
        if (unencryptedDialog || !screen.shown)
            return
        unencryptedDialog = ConfirmDialogs.showConfirmDialog(screen, qsTr("Connect anyway"), qsTr("Cancel"),
            qsTr("This server address uses http. Your password and conversations would cross the network unencrypted."),
            qsTr("Connect without encryption?"), false, function (outcome) {
                screen.unencryptedDialog = null
                if (outcome === true && screen.shown)
                    OnboardingModel.connectUnencrypted()
                else
                    OnboardingModel.cancelUnencrypted()
            })
        unencryptedDialog.objectName = "unencryptedServerDialog"
    }

    Connections {
        target: OnboardingModel
        function onConfirmingUnencryptedChanged() {
            if (OnboardingModel.confirmingUnencrypted)
                screen.askUnencrypted()
        }
    }

    Component.onDestruction: shown = false

    OrvaneDesktopScaffold {
        id: scaffold
        anchors.fill: parent
        visible: !screen.scanning

        body: Item {
            OrvaneBusyIndicator {
                objectName: "onboardingProgress"
                anchors.centerIn: parent
                visible: OnboardingModel.connected
                running: visible
            }

            Flickable {
                id: flick
                anchors.fill: parent
                visible: !OnboardingModel.connected
                clip: true
                contentWidth: width
                contentHeight: Math.max(height, column.implicitHeight + 48)
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: column
                    width: Math.min(460, flick.width - 48)
                    x: (flick.width - width) / 2
                    y: Math.max(24, (flick.height - implicitHeight) / 2)
                    spacing: 0

                    OrvaneText {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        textStyle: "headlineSmall"
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: qsTr("Choose your server")
                    }
                    OrvaneText {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        textStyle: "bodyMedium"
                        color: OrvaneTheme.tokens.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: qsTr("Enter the server code your admin gave you (for example, \"pellow\" or \"orvane\"), paste its URL, or scan a QR code.")
                    }
                    OrvaneTextField {
                        id: codeField
                        objectName: "serverCodeField"
                        Layout.fillWidth: true
                        Layout.topMargin: 24
                        focus: true
                        label: qsTr("Server code or URL")
                        placeholderText: "pellow"
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhUrlCharactersOnly
                        onAccepted: screen.submit()
                    }
                    OrvaneText {
                        objectName: "serverError"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        visible: OnboardingModel.invalidInput
                        textStyle: "bodySmall"
                        color: OrvaneTheme.scheme.error
                        wrapMode: Text.Wrap
                        text: qsTr("That server isn't recognized. Try a code like \"pellow\" or \"orvane\", or paste a full https:// URL.")
                    }
                    OrvaneButton {
                        objectName: "serverConnectButton"
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        variant: "filled"
                        text: qsTr("Connect")
                        onClicked: screen.submit()
                    }
                    OrvaneButton {
                        objectName: "serverScanButton"
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        variant: "outlined"
                        iconName: "qr_scanner"
                        text: qsTr("Scan QR code")
                        onClicked: screen.startScan()
                    }
                }
            }
        }
    }

    // The page title. The desktop header draws a title only beside toolbar actions, and this
    // page has none, so it is drawn here where the header would put it.
    OrvaneText {
        objectName: "onboardingTitle"
        x: OrvaneTheme.contentRailInset
        y: 42
        width: parent.width - x - 16
        height: 32
        visible: !screen.scanning
        textStyle: "headlineSmall"
        font.weight: 800
        font.pixelSize: 20
        font.letterSpacing: -0.55
        lineHeightFactor: 1.0
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: qsTr("Connect to a server")
    }

    Loader {
        id: scannerLoader
        anchors.fill: parent
        active: false
        sourceComponent: QrScannerScreen {
            onClosed: function (invite) {
                // The scanner is still running its own signal: let it return before it goes.
                Qt.callLater(function () { scannerLoader.active = false })
                if (invite && screen.shown)
                    OnboardingModel.connectToServer(invite.url)
            }
        }
    }
}
