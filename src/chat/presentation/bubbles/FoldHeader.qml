import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// A tappable fold header: leading view, title, and (optionally) a chevron that points up when
// open. Boxed headers sit in a left-aligned strip with a rounded ink area.
AbstractButton {
    id: header

    /// The leading view (an icon or a spinner); the chevron itself when null.
    property Component leading: null
    property string title
    property bool expanded: false
    property color titleColor: OrvaneTheme.tokens.textSecondary
    property color chevronColor: titleColor
    property real titlePixelSize: 11
    property int titleWeight: 600
    property bool boxed: false
    property real horizontalInset: 8
    property real verticalInset: 5
    property bool showChevron: true
    property int maximumLineCount: 1
    property int titleElide: Text.ElideRight
    /// The widest the header may grow; its title wraps or elides within it.
    property real maximumWidth: Infinity

    hoverEnabled: true
    leftPadding: horizontalInset
    rightPadding: horizontalInset
    topPadding: verticalInset
    bottomPadding: verticalInset
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: expanded

    contentItem: Row {
        spacing: 6
        Loader {
            id: lead
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: header.leading ? header.leading : leadChevron
        }
        OrvaneText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, header.maximumWidth - header.leftPadding - header.rightPadding
                            - lead.width - 6 - (header.showChevron ? 4 + 15 : 0))
            text: header.title
            color: header.titleColor
            font.pixelSize: header.titlePixelSize
            font.weight: header.titleWeight
            wrapMode: Text.Wrap
            maximumLineCount: header.maximumLineCount
            elide: header.titleElide
        }
        Item {
            width: header.showChevron ? 4 : 0
            height: 1
        }
        OrvaneIcon {
            visible: header.showChevron
            anchors.verticalCenter: parent.verticalCenter
            name: header.expanded ? "expand_less" : "expand_more"
            size: 15
            color: header.chevronColor
        }
    }

    Component {
        id: leadChevron
        OrvaneIcon {
            name: header.expanded ? "expand_less" : "expand_more"
            size: 16
            color: header.chevronColor
        }
    }

    background: Rectangle {
        radius: header.boxed ? 8 : 0
        color: OrvaneTheme.tokens.textPrimary
        opacity: header.down ? 0.10 : header.hovered ? 0.05 : 0
    }
}
