import QtQuick
import QtQuick.Layouts
import Orvane.ThemeKit

// The one-line risk notice between the messages and the composer.
Item {
    objectName: "compliance-disclaimer-bar"
    signal expandRequested()
    implicitHeight: 28

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        spacing: 4
        OrvaneText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.textSecondary
            elide: Text.ElideRight
            text: qsTr("Investing carries risk · For reference only, not investment advice")
        }
        OrvaneToolbarIconAction {
            objectName: "compliance-disclaimer-info"
            iconName: "info"
            toolTipText: qsTr("Show full disclaimer")
            onTapped: expandRequested()
        }
    }
}
