import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Drop-down in the theme's look: a filled box like OrvaneTextField with the chosen entry and a
// chevron; its list opens in the menu's look, the chosen entry marked with a check.
ComboBox {
    id: control

    hoverEnabled: true
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 40
    leftPadding: 14
    rightPadding: 14 + 20
    font.family: OrvaneTheme.fontFamily
    font.pixelSize: 14
    // Read by what it shows unless the screen names it.
    Accessible.role: Accessible.ComboBox
    Accessible.name: displayText

    contentItem: OrvaneText {
        Accessible.ignored: true // the box's name
        text: control.displayText
        textStyle: "bodyMedium"
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: control.enabled ? OrvaneTheme.tokens.textPrimary : OrvaneTheme.components.disabledForeground
    }

    indicator: OrvaneIcon {
        x: control.width - width - 10
        y: (control.height - height) / 2
        name: control.popup.visible ? "expand_less" : "expand_more"
        size: 20
        color: control.enabled ? OrvaneTheme.tokens.textSecondary : OrvaneTheme.components.disabledForeground
    }

    background: OrvaneGradientBox {
        objectName: "comboBoxBox"
        implicitWidth: 160
        implicitHeight: 40
        radius: 8
        color: OrvaneTheme.components.inputFill
        readonly property bool _focused: control.visualFocus || control.popup.visible
        borderWidth: _focused ? 1.4 : 1
        borderColor: _focused ? OrvaneTheme.components.inputBorderFocused
                    : control.enabled ? OrvaneTheme.components.inputBorderEnabled
                    : OrvaneTheme.components.inputBorder

        OrvaneGradientBox {
            anchors.fill: parent
            radius: parent.radius
            color: OrvaneTheme.tokens.textPrimary
            opacity: control.pressed ? 0.08 : control.hovered ? 0.04 : 0
        }
    }

    delegate: ItemDelegate {
        id: entry
        required property int index

        objectName: "comboBoxEntry-" + index
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 36
        leftPadding: 14
        rightPadding: 14
        hoverEnabled: true
        highlighted: control.highlightedIndex === index
        text: control.textAt(index)
        font: control.font
        Accessible.role: Accessible.ListItem
        Accessible.name: text
        Accessible.selected: control.currentIndex === index

        contentItem: Row {
            spacing: 10
            OrvaneIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 16
                opacity: control.currentIndex === entry.index ? 1 : 0
                color: OrvaneTheme.tokens.textPrimary
            }
            OrvaneText {
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true // the entry's name
                text: entry.text
                textStyle: "bodyMedium"
                font.weight: 600
                color: OrvaneTheme.tokens.textPrimary
            }
        }

        background: Item {
            implicitWidth: 160
            implicitHeight: 36
            OrvaneGradientBox {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                radius: 6
                color: OrvaneTheme.tokens.textPrimary
                opacity: entry.down ? 0.10 : entry.highlighted || entry.hovered ? 0.06 : 0
            }
        }
    }

    popup: Popup {
        id: listPopup
        objectName: "comboBoxPopup"
        y: control.height + 4
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 320)
        topPadding: 6
        bottomPadding: 6
        leftPadding: 0
        rightPadding: 0

        contentItem: ListView {
            Accessible.role: Accessible.List
            Accessible.name: control.Accessible.name
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: OrvaneScrollBar {}
        }

        background: Item {
            OrvaneShadow {
                color: OrvaneTheme.components.menuShadow
                offsetY: 6
                blur: 18
                radius: 10
            }
            OrvaneGradientBox {
                anchors.fill: parent
                radius: 10
                color: OrvaneTheme.components.menuBackground
                borderWidth: 1
                borderColor: OrvaneTheme.components.menuBorder
            }
        }

        // Read as a dialog of its own around the list: it bears the box's name.
        Binding {
            target: listPopup.contentItem ? listPopup.contentItem.parent : null
            property: "Accessible.name"
            value: control.Accessible.name
        }

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 }
        }
    }
}
