import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// "About Orvane": the version. Made when first chosen from the application menu. Its button is
// the theme's own, with the app's own text (a standard button's text comes from Qt's catalogues,
// which the app does not load).
OrvaneDialog {
    id: dialog
    objectName: "aboutDialog"
    anchors.centerIn: parent
    modal: true
    title: "Orvane"
    actions: [
        OrvaneButton {
            objectName: "aboutDialogOk"
            variant: "filled"
            text: qsTr("OK")
            onClicked: dialog.accept()
        }
    ]
    OrvaneText {
        text: qsTr("Version %1").arg(Qt.application.version)
    }
}
