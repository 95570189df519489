import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// "About Orvane": the version. Made when first chosen from the application menu.
OrvaneDialog {
    objectName: "aboutDialog"
    anchors.centerIn: parent
    modal: true
    title: "Orvane"
    standardButtons: Dialog.Ok
    OrvaneText {
        text: qsTr("Version %1").arg(Qt.application.version)
    }
}
