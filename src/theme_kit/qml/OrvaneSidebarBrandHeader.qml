import QtQuick
import Orvane.ThemeKit

// The sidebar's brand row: mark and brand word, measured from the available width.
Item {
    id: root

    property string brandName: "Orvane"

    readonly property var geometry: OrvaneTheme.sidebarGeometry(width > 0 ? width : 220)

    implicitWidth: 220
    implicitHeight: geometry.headerHeight

    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: root.geometry.leadingInset
        spacing: root.geometry.markTitleGap

        OrvaneBrandMark {
            anchors.verticalCenter: parent.verticalCenter
            size: root.geometry.markSize
        }
        OrvaneText {
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -1
            width: Math.max(0, root.width - root.geometry.leadingInset - root.geometry.markSize
                                - root.geometry.markTitleGap)
            text: root.brandName
            textStyle: "titleLarge"
            font.pixelSize: root.geometry.brandFontSize
            font.weight: 800
            font.letterSpacing: -0.45
            lineHeightFactor: 1.0
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
