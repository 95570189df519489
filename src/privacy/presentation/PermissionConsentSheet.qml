import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.ThemeKit
import Orvane.Components

// The in-app question before the microphone, the camera or the photo library is first used.
// `answered` reports true only for "Allow"; Escape or any other way out is "Not now".
Popup {
    id: sheet

    /// "mic", "camera" or "photos".
    property string permission
    signal answered(bool allowed)

    property bool _allowed: false

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape
    background: null
    enter: null
    exit: null

    onAboutToShow: _allowed = false
    onClosed: answered(_allowed)

    function finish(allowed) {
        _allowed = allowed
        close()
    }

    readonly property var texts: ({
        mic: {
            title: qsTr("Allow microphone access?"),
            rationale: qsTr("Orvane uses the microphone so you can dictate messages by voice.")
        },
        camera: {
            title: qsTr("Allow camera access?"),
            rationale: qsTr("Orvane uses the camera to scan a workspace invite QR code.")
        },
        photos: {
            title: qsTr("Allow photo access?"),
            rationale: qsTr("Orvane needs photo access to attach chart screenshots and save QR codes.")
        }
    })
    readonly property var current: texts[permission] || texts.mic

    contentItem: GlassModalScaffold {
        objectName: "permission-consent-sheet"
        spacing: 12
        OrvaneText {
            width: parent.width
            textStyle: "titleLarge"
            wrapMode: Text.Wrap
            text: sheet.current.title
        }
        OrvaneText {
            width: parent.width
            textStyle: "bodyMedium"
            color: OrvaneTheme.tokens.textSecondary
            wrapMode: Text.Wrap
            text: sheet.current.rationale
        }
        Item {
            width: parent.width
            height: actions.implicitHeight + 4
            RowLayout {
                id: actions
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 8
                OrvaneButton {
                    objectName: "permission-consent-not-now"
                    variant: "text"
                    text: qsTr("Not now")
                    onClicked: sheet.finish(false)
                }
                OrvaneButton {
                    objectName: "permission-consent-allow"
                    variant: "filled"
                    text: qsTr("Allow")
                    onClicked: sheet.finish(true)
                }
            }
        }
    }
}
