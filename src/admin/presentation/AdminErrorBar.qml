import QtQuick
import Orvane.ThemeKit

// The page's last failure: an error icon, the text (two lines at most) and a close button
// that clears it.
Item {
    id: bar

    property string text
    signal dismissed()

    implicitHeight: Math.max(48, label.implicitHeight + 20)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    OrvaneGradientBox {
        anchors.fill: parent
        radius: 12
        color: OrvaneTheme.scheme.errorContainer
    }
    OrvaneIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "error"
        size: 20
        color: OrvaneTheme.scheme.onErrorContainer
    }
    OrvaneText {
        id: label
        objectName: "admin-error-text"
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: close.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: bar.text
        textStyle: "bodyMedium"
        color: OrvaneTheme.scheme.onErrorContainer
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    OrvaneButton {
        id: close
        objectName: "admin-error-close"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        variant: "icon"
        iconName: "close"
        toolTipText: qsTr("Close")
        onClicked: bar.dismissed()
    }
}
