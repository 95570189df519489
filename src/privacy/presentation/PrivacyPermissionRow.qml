import QtQuick
import Orvane.ThemeKit
import Orvane.Privacy

// One permission of the privacy hub as a switch row. It shows the stored decision read after the
// page's first frame (on only for "granted") and stores every change at once.
Item {
    id: row

    /// "mic", "camera" or "photos".
    property string permission
    property string title
    /// The last decision read or stored.
    property bool granted: false

    implicitHeight: Math.max(56, texts.implicitHeight + 16)

    Component.onCompleted: Qt.callLater(row.refresh)

    function refresh() {
        granted = PrivacyModel.permDecision(permission) === "granted"
    }
    function store(on) {
        if (PrivacyModel.setPermDecision(permission, on))
            granted = on
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.store(!row.granted)
    }

    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: toggle.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        OrvaneText {
            width: parent.width
            textStyle: "bodyLarge"
            text: row.title
            elide: Text.ElideRight
        }
        OrvaneText {
            width: parent.width
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.textSecondary
            wrapMode: Text.Wrap
            text: qsTr("Managed in your device's system settings.")
        }
    }

    OrvaneSwitch {
        id: toggle
        objectName: "privacy-hub-perm-" + row.permission
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        checked: row.granted
        Accessible.name: row.title
        Accessible.description: qsTr("Managed in your device's system settings.")
        onToggled: {
            const on = checked
            checked = Qt.binding(() => row.granted)
            row.store(on)
        }
    }
}
