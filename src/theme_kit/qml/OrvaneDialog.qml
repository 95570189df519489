import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvane.ThemeKit

// Modal dialog in the theme's look: title in titleLarge, the content, and the buttons given in
// `actions` (OrvaneButtons, right-aligned) or the standard buttons.
Dialog {
    id: control

    /// Buttons for the footer, e.g. [OrvaneButton { variant: "text" … }, OrvaneButton { … }].
    property list<Item> actions

    modal: true
    dim: true
    padding: 20
    topPadding: 12
    leftPadding: 24
    rightPadding: 24
    anchors.centerIn: T.Overlay.overlay
    font.family: OrvaneTheme.fontFamily
    font.pixelSize: 14

    T.Overlay.modal: OrvaneGradientBox {
        color: OrvaneTheme.scheme.scrim
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    header: OrvaneText {
        visible: control.title.length > 0
        Accessible.role: Accessible.Heading
        text: control.title
        textStyle: "titleLarge"
        wrapMode: Text.Wrap
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        bottomPadding: 4
    }

    footer: Item {
        visible: control.actions.length > 0 || control.standardButtons !== Dialog.NoButton
        implicitHeight: visible ? footerRow.implicitHeight + 36 : 0
        implicitWidth: footerRow.implicitWidth + 48

        RowLayout {
            id: footerRow
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -4
            spacing: 8
            visible: control.actions.length > 0
            children: control.actions
        }
        DialogButtonBox {
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            visible: control.actions.length === 0 && control.standardButtons !== Dialog.NoButton
            standardButtons: control.standardButtons
            background: null
            spacing: 8
            delegate: OrvaneButton {
                variant: DialogButtonBox.buttonRole === DialogButtonBox.AcceptRole
                         || DialogButtonBox.buttonRole === DialogButtonBox.YesRole ? "filled" : "text"
            }
            onAccepted: control.accept()
            onRejected: control.reject()
        }
    }

    background: Item {
        OrvaneShadow {
            color: OrvaneTheme.components.menuShadow
            offsetY: 12
            blur: 24
            radius: 10
        }
        OrvaneBackdropBlur {
            anchors.fill: parent
            backdrop: control.T.ApplicationWindow.contentItem
            sigma: 12
            radius: 10
        }
        OrvaneGradientBox {
            anchors.fill: parent
            radius: 10
            color: OrvaneTheme.components.dialogBackground
            borderWidth: 0.5
            borderColor: OrvaneTheme.tokens.hairline
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        NumberAnimation { property: "scale"; from: 0.97; to: 1; duration: 150; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 }
    }
}
