import QtQuick
import QtQuick.Controls
import Orvane.ThemeKit

// The full risk notice, in a sheet rising from the bottom of the page.
Drawer {
    id: sheet
    objectName: "compliance-disclaimer-expanded"
    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 400
    height: column.implicitHeight + 32

    background: Rectangle {
        color: OrvaneTheme.scheme.surface
        radius: 16
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    Column {
        id: column
        x: 16
        y: 16
        width: sheet.width - 32
        spacing: 8
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("Disclaimer")
        OrvaneText {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("Investing carries risk; enter the market with caution.")
        }
        OrvaneText {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("This app is for reference only and does not constitute any investment advice.")
        }
    }
}
